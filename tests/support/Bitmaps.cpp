// Test support: BMP writers.
#include "tests/support/Bitmaps.h"

#include <cstddef>

namespace {
// Builds BMP files byte by byte in strings, with numbers stored low byte first. MakeBmp24 writes
// one fixed layout, while EncodeBmp looks up the header size, bit depth and compression of the
// wanted form in LayoutOf. EncodeBmp encodes the pixels before the headers, because the headers
// hold the size of the data and the offset where it starts. The parts are then joined in file
// order: headers, masks, palette, pixel data.
void Put16(std::string& out, uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}
}  // namespace

std::string MakeBmp24(int width, int height, uint32_t rgb) {
  // Rows are padded to a multiple of four bytes: 13 pixels take 39 bytes, and (39 + 3) / 4 * 4
  // gives 40.
  const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) / 4 * 4;
  const uint32_t dataBytes = rowBytes * static_cast<uint32_t>(height);
  std::string out = "BM";
  Put32(out, 54 + dataBytes);
  Put32(out, 0);
  // The pixels start after the 14-byte file header and the 40-byte info header.
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(width));
  Put32(out, static_cast<uint32_t>(height));
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, dataBytes);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  for (int y = 0; y < height; ++y) {
    std::string row;
    for (int x = 0; x < width; ++x) {
      // Channels are stored blue first, so 0xFF8000 becomes the bytes 00 80 FF.
      row += static_cast<char>(rgb & 0xFF);
      row += static_cast<char>((rgb >> 8) & 0xFF);
      row += static_cast<char>((rgb >> 16) & 0xFF);
    }
    row.resize(rowBytes, '\0');
    out += row;
  }
  return out;
}

namespace {

// What sets one form's file apart from another's. InfoSize leaves out the 14-byte file header, and
// TopDown is stored in the file as a negative height.
struct FormLayout {
  uint32_t Bits;
  uint32_t Compression;  // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
  uint32_t InfoSize;
  bool TopDown;
};

FormLayout LayoutOf(BmpForm form) {
  switch (form) {
    case BmpForm::Palette1:
      return {1, 0, 40, false};
    case BmpForm::Palette4:
      return {4, 0, 40, false};
    case BmpForm::Palette8:
      return {8, 0, 40, false};
    case BmpForm::Rle4:
      return {4, 2, 40, false};
    case BmpForm::Rle8:
      return {8, 1, 40, false};
    case BmpForm::Rgb16:
      return {16, 0, 40, false};
    case BmpForm::Bitfields16:
      return {16, 3, 40, false};
    case BmpForm::Rgb24:
      return {24, 0, 40, false};
    case BmpForm::Rgb24TopDown:
      return {24, 0, 40, true};
    case BmpForm::Core24:
      return {24, 0, 12, false};
    case BmpForm::Rgb32:
      return {32, 0, 40, false};
    case BmpForm::Bitfields32:
      return {32, 3, 40, false};
    case BmpForm::V4Rgb24:
      return {24, 0, 108, false};
    case BmpForm::V5Bitfields32:
      return {32, 3, 124, false};
  }
  return {24, 0, 40, false};
}

// Masks go out in the order red, green, blue: 5-6-5 for 16 bits, eight bits each otherwise.
void PutMasks(std::string& out, uint32_t bits) {
  if (bits == 16) {
    Put32(out, 0xF800), Put32(out, 0x07E0), Put32(out, 0x001F);
  } else {
    Put32(out, 0x00FF0000), Put32(out, 0x0000FF00), Put32(out, 0x000000FF);
  }
}

// One stored row of uncompressed pixel data, padded to four bytes.
std::string PackedRow(const FormLayout& layout, const uint32_t* rgb, const uint8_t* index,
                      int width, bool bitfields) {
  std::string row;
  uint32_t bitBuffer = 0, bitCount = 0;
  for (int x = 0; x < width; ++x) {
    const uint32_t c = rgb[x], r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
    switch (layout.Bits) {
      case 1:
      case 4:
      case 8:
        // The leftmost pixel ends up in the highest bits: at 4 bits, indexes 3 and 10 make the
        // byte 0x3A. The depths 1, 4 and 8 all divide 8, so the count meets 8 exactly.
        bitBuffer = bitBuffer << layout.Bits | index[x];
        bitCount += layout.Bits;
        if (bitCount == 8) row += static_cast<char>(bitBuffer), bitBuffer = bitCount = 0;
        break;
      case 16:
        // 0xFF8000 becomes 0xFC00 with 5-6-5 masks and 0x7E00 as 5-5-5; the low bits of each
        // channel are lost.
        Put16(row, bitfields ? (r >> 3) << 11 | (g >> 2) << 5 | b >> 3
                             : (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
        break;
      case 24:
        row += static_cast<char>(b), row += static_cast<char>(g), row += static_cast<char>(r);
        break;
      default:
        Put32(row, c & 0xFFFFFF);
    }
  }
  // A last byte that is only partly filled is shifted up to its high bits. A 1-bit row of 13
  // pixels leaves 5 bits over, which move up by 3.
  if (bitCount > 0) row += static_cast<char>(bitBuffer << (8 - bitCount));
  row.resize((row.size() + 3) / 4 * 4, '\0');
  return row;
}

// Run-length rows: runs of one index (RLE4 runs repeat one nibble), each row
// ended by an end-of-line escape, the picture by an end-of-bitmap escape.
std::string RleData(const std::vector<uint8_t>& index, int width, int height, bool fourBits) {
  std::string data;
  for (int y = height - 1; y >= 0; --y) {
    const uint8_t* row = &index[static_cast<size_t>(y) * width];
    for (int x = 0; x < width;) {
      // The length must fit in one byte, so longer runs are split at 255. Indexes 2 2 2 7 give 03
      // 02 01 07 in RLE8 and 03 22 01 77 in RLE4.
      int run = 1;
      while (x + run < width && run < 255 && row[x + run] == row[x]) ++run;
      data += static_cast<char>(run);
      data += static_cast<char>(fourBits ? (row[x] << 4 | row[x]) : row[x]);
      x += run;
    }
    data += '\0', data += '\0';
  }
  data += '\0', data += '\1';
  return data;
}

}  // namespace

const char* BmpFormName(BmpForm form) {
  // Indexed by the enumerator's value, so the names must stay in the order of BmpForm.
  const char* names[] = {"1-bit palette",
                         "4-bit palette",
                         "8-bit palette",
                         "RLE4",
                         "RLE8",
                         "16-bit 555",
                         "16-bit 565 bit fields",
                         "24-bit",
                         "24-bit top-down",
                         "24-bit core header",
                         "32-bit",
                         "32-bit bit fields",
                         "24-bit V4 header",
                         "32-bit V5 header bit fields"};
  return names[static_cast<int>(form)];
}

std::string EncodeBmp(BmpForm form, int width, int height, const std::vector<uint32_t>& pixels) {
  const FormLayout layout = LayoutOf(form);
  std::vector<uint32_t> palette;
  // Sized for every form, since the row loop takes an address in it even when there is no palette;
  // the entries then stay 0 and unread.
  std::vector<uint8_t> index(pixels.size());
  if (layout.Bits <= 8) {
    for (size_t i = 0; i < pixels.size(); ++i) {
      size_t k = 0;
      while (k < palette.size() && palette[k] != pixels[i]) ++k;
      if (k == palette.size()) palette.push_back(pixels[i]);
      index[i] = static_cast<uint8_t>(k);
    }
    // The file always holds the full table for its depth, 2, 16 or 256 entries, with unused ones
    // black.
    palette.resize(size_t{1} << layout.Bits, 0);
  }
  const bool bitfields = layout.Compression == 3;
  // Only the 40-byte header has its masks after it, as 12 extra bytes; the longer headers hold
  // them within their own size.
  const uint32_t maskBytes = bitfields && layout.InfoSize == 40 ? 12 : 0;
  const uint32_t paletteBytes =
      static_cast<uint32_t>(palette.size()) * (layout.InfoSize == 12 ? 3 : 4);
  // Palette1 starts its pixels at 14 + 40 + 2 * 4 = 62, Bitfields16 at 14 + 40 + 12 = 66.
  const uint32_t dataOffset = 14 + layout.InfoSize + maskBytes + paletteBytes;

  std::string data;
  if (layout.Compression == 1 || layout.Compression == 2) {
    data = RleData(index, width, height, layout.Compression == 2);
  } else {
    for (int stored = 0; stored < height; ++stored) {
      // Bottom-up files store the last picture row first: with height 3, stored row 0 is picture
      // row 2.
      const int y = layout.TopDown ? stored : height - 1 - stored;
      const size_t at = static_cast<size_t>(y) * width;
      data += PackedRow(layout, &pixels[at], &index[at], width, bitfields);
    }
  }

  std::string out = "BM";
  Put32(out, dataOffset + static_cast<uint32_t>(data.size()));
  Put32(out, 0);
  Put32(out, dataOffset);
  Put32(out, layout.InfoSize);
  if (layout.InfoSize == 12) {
    Put16(out, width), Put16(out, height), Put16(out, 1), Put16(out, layout.Bits);
  } else {
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(layout.TopDown ? -height : height));
    Put16(out, 1), Put16(out, layout.Bits);
    Put32(out, layout.Compression);
    Put32(out, static_cast<uint32_t>(data.size()));
    Put32(out, 2835), Put32(out, 2835);
    Put32(out, static_cast<uint32_t>(layout.Bits <= 8 ? palette.size() : 0));
    Put32(out, 0);
    if (layout.InfoSize > 40) {
      if (bitfields)
        PutMasks(out, layout.Bits);
      else
        Put32(out, 0), Put32(out, 0), Put32(out, 0);
      Put32(out, 0);           // alpha mask
      Put32(out, 0x73524742);  // 'sRGB'
      // Fills the rest of the longer header with zeros, up to byte 122 or 138. This has to come
      // before the palette and pixels, or dataOffset would not point at the pixels.
      out.resize(14 + layout.InfoSize, '\0');
    } else if (bitfields) {
      PutMasks(out, layout.Bits);
    }
  }
  for (uint32_t c : palette) {
    out += static_cast<char>(c & 0xFF), out += static_cast<char>(c >> 8 & 0xFF);
    out += static_cast<char>(c >> 16 & 0xFF);
    if (layout.InfoSize != 12) out += '\0';
  }
  return out + data;
}
