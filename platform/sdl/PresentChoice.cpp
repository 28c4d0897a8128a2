// Finding software rasterisers by name and by what presenting costs.
#include "platform/sdl/PresentChoice.h"

#include <cstring>
#include <ctime>
#include <string>

#if defined(_WIN32)
#include <d3d11.h>
#include <d3d9.h>
#include <dxgi.h>
#endif

namespace {

// Matched as case-sensitive parts of the adapter's name, so extra words such as a version around
// them do no harm.
constexpr const char* RasteriserNames[] = {
    "llvmpipe", "softpipe",    "Software Rasterizer",           "SWR",
    "swrast",   "SwiftShader", "Microsoft Basic Render Driver", "Microsoft Basic Display Adapter",
};

constexpr unsigned int GlRenderer = 0x1F01;  // glGetString's GL_RENDERER
#if defined(_WIN32)
// OpenGL functions on 32-bit Windows use this calling convention; a call through a plain pointer
// type would upset the stack.
#define GlCall __stdcall
#else
#define GlCall
#endif

// The renderer's GL context is current; its renderer string names the driver.
std::string GlRendererName() {
  using GetString = const unsigned char*(GlCall*)(unsigned int);
  // Looked up at run time, so the program need not link to an OpenGL library. A missing function
  // gives an empty name.
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const char* name = getString ? reinterpret_cast<const char*>(getString(GlRenderer)) : nullptr;
  return name ? name : "";
}

#if defined(_WIN32)
// Every interface obtained here carries a reference that must be released, on the failing paths
// too. An empty name means the adapter is unknown.
std::string Direct3D9AdapterName(SDL_Renderer* renderer) {
  IDirect3DDevice9* device = SDL_RenderGetD3D9Device(renderer);  // a reference of our own
  if (!device) return "";
  std::string name;
  IDirect3D9* direct3d = nullptr;
  D3DADAPTER_IDENTIFIER9 identifier;
  if (SUCCEEDED(device->GetDirect3D(&direct3d)) && direct3d) {
    if (SUCCEEDED(direct3d->GetAdapterIdentifier(D3DADAPTER_DEFAULT, 0, &identifier)))
      name = identifier.Description;
    direct3d->Release();
  }
  device->Release();
  return name;
}

std::string Direct3D11AdapterName(SDL_Renderer* renderer) {
  ID3D11Device* device = SDL_RenderGetD3D11Device(renderer);  // a reference of our own
  if (!device) return "";
  std::string name;
  IDXGIDevice* dxgi = nullptr;
  if (SUCCEEDED(device->QueryInterface(__uuidof(IDXGIDevice), reinterpret_cast<void**>(&dxgi)))) {
    IDXGIAdapter* adapter = nullptr;
    DXGI_ADAPTER_DESC description;
    if (SUCCEEDED(dxgi->GetAdapter(&adapter)) && adapter) {
      // The name is wide text; characters outside ASCII become '?', which cannot disturb a match
      // with the ASCII names in the list.
      if (SUCCEEDED(adapter->GetDesc(&description)))
        for (const WCHAR* c = description.Description; *c; ++c)
          name += *c < 128 ? static_cast<char>(*c) : '?';
      adapter->Release();
    }
    dxgi->Release();
  }
  device->Release();
  return name;
}
#endif

// Renderers not handled here give an empty name, which matches no rasteriser, so they are left to
// PresentCostWatch.
std::string AdapterName(SDL_Renderer* renderer, const char* rendererName) {
  if (std::strncmp(rendererName, "opengl", 6) == 0) return GlRendererName();  // opengl, opengles2
#if defined(_WIN32)
  if (std::strcmp(rendererName, "direct3d") == 0) return Direct3D9AdapterName(renderer);
  if (std::strcmp(rendererName, "direct3d11") == 0) return Direct3D11AdapterName(renderer);
#else
  (void)renderer;
#endif
  return "";
}

}  // namespace

// The flags settle SDL's own software renderer without asking a driver. A renderer whose info
// cannot be read counts as hardware.
bool IsSoftwareRasteriser(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if (info.flags & SDL_RENDERER_SOFTWARE) return true;
  const std::string adapter = AdapterName(renderer, info.name);
  for (const char* rasteriser : RasteriserNames)
    if (adapter.find(rasteriser) != std::string::npos) return true;
  return false;
}

// Only differences between two readings matter to PresentCostWatch; 0 stands for a failed reading.
uint64_t ProcessCpuNs() {
#if defined(_WIN32)
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  auto ticks = [](const FILETIME& time) {
    // Widened before the shift, as a 32-bit value cannot be shifted by 32.
    return (uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
  };
  return (ticks(kernel) + ticks(user)) * 100;  // 100 ns units
#else
  timespec now;
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now) != 0) return 0;
  return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
#endif
}

// Counts calls, so it must be called exactly once per present. With 5 and 20 frames, the 5th call
// stores the starting CPU time and the 25th gives the verdict.
bool PresentCostWatch::CostsTooMuch(uint64_t processCpuNs, uint64_t refreshPeriodNs) {
  if (Finished()) return false;
  ++frames_;
  if (frames_ == WarmUpFrames) startCpuNs_ = processCpuNs;
  if (frames_ != WarmUpFrames + MeasuredFrames) return false;
  // Moves the count to 26, past the limit Finished tests, so later calls return false at once.
  ++frames_;  // finished
  const uint64_t spent = processCpuNs - startCpuNs_;
  // At 60 Hz the period is 16666666 ns, so 20 frames may use up to 166666660 ns, about 167 ms of
  // CPU time.
  return spent > static_cast<uint64_t>(MeasuredFrames) * refreshPeriodNs / 2;
}
