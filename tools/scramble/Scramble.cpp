// tivolux-scramble: turns a plain greetings text into gr.sys with the game's
// key. Stored byte p = (text byte p + key byte (p mod 19)) mod 256.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "text/GreetingsKey.h"

namespace {

// Reads a whole file into memory, adds a repeating key to its bytes and writes a result of the
// same length. The addition is done in int, and the cast keeps the low eight bits: 0xF0 plus a key
// byte of 0x20 is 0x110, stored as 0x10. Subtracting the same key byte undoes it.
std::vector<unsigned char> Scramble(const std::vector<unsigned char>& text) {
  std::vector<unsigned char> stored(text.size());
  for (size_t p = 0; p < text.size(); ++p)
    stored[p] = static_cast<unsigned char>(
        text[p] + static_cast<unsigned char>(GreetingsKey[p % GreetingsKeyLength]));
  return stored;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tivolux-scramble TEXT_FILE GR_SYS\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "tivolux-scramble: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::vector<unsigned char> text((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  const std::vector<unsigned char> stored = Scramble(text);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(stored.data()),
            static_cast<std::streamsize>(stored.size()));
  // Closing flushes buffered bytes, so a late write error shows in the test below, as does a
  // failed open.
  out.close();
  if (!out) {
    std::fprintf(stderr, "tivolux-scramble: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
