// The SDL functions the window front-end (and its tests) call, defined here under SDL's
// own names: each forwards to the function of the library that load_sdl() opened, so the
// code that uses SDL is written against its header as usual.
#include "frontends/window/sdl_library.h"

#include <SDL.h>
#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace frontends::window {

namespace {

// The versioned name is the one runtime packages install; the plain libSDL2.so usually comes with
// development packages. Without a slash in it, dlopen looks along the system's library search
// path.
constexpr const char* kLibraryName = "libSDL2-2.0.so.0";

// The one list behind both the enum and the name table, so the two cannot fall out of order. A new
// function needs a line here and a forwarder below; a forwarder whose name is not listed does not
// compile, as its enum value does not exist. A listed name that the installed library lacks makes
// the whole load fail, even if that function would not be called, so the list also sets the oldest
// SDL2 that will do.
#define TAVRIK_SDL_FUNCTIONS(X)         \
  X(SDL_ClearQueuedAudio)               \
  X(SDL_CloseAudioDevice)               \
  X(SDL_CreateRGBSurfaceWithFormat)     \
  X(SDL_CreateRGBSurfaceWithFormatFrom) \
  X(SDL_CreateWindow)                   \
  X(SDL_DestroyWindow)                  \
  X(SDL_FillRect)                       \
  X(SDL_FreeSurface)                    \
  X(SDL_GetClipboardText)               \
  X(SDL_GetDisplayUsableBounds)         \
  X(SDL_GetError)                       \
  X(SDL_GetQueuedAudioSize)             \
  X(SDL_GetRGB)                         \
  X(SDL_GetScancodeName)                \
  X(SDL_GetWindowFlags)                 \
  X(SDL_GetWindowSize)                  \
  X(SDL_GetWindowSurface)               \
  X(SDL_Init)                           \
  X(SDL_InitSubSystem)                  \
  X(SDL_LockSurface)                    \
  X(SDL_MapRGB)                         \
  X(SDL_OpenAudioDevice)                \
  X(SDL_PauseAudioDevice)               \
  X(SDL_PollEvent)                      \
  X(SDL_PushEvent)                      \
  X(SDL_QueueAudio)                     \
  X(SDL_Quit)                           \
  X(SDL_QuitSubSystem)                  \
  X(SDL_SetClipboardText)               \
  X(SDL_SetHint)                        \
  X(SDL_SetWindowFullscreen)            \
  X(SDL_SetWindowSize)                  \
  X(SDL_SetWindowTitle)                 \
  X(SDL_SoftStretchLinear)              \
  X(SDL_StopTextInput)                  \
  X(SDL_UnlockSurface)                  \
  X(SDL_UpdateWindowSurface)            \
  X(SDL_UpdateWindowSurfaceRects)       \
  X(SDL_UpperBlitScaled)                \
  X(SDL_WaitEventTimeout)               \
  X(SDL_free)

// The values count from 0 in list order and serve as indexes into kNames and Library::entries:
// k_SDL_ClearQueuedAudio is 0. kCount comes after the last function and so equals their number,
// which sizes the table.
enum class Function {
#define TAVRIK_SDL_ENUM(name) k_##name,
  TAVRIK_SDL_FUNCTIONS(TAVRIK_SDL_ENUM)
#undef TAVRIK_SDL_ENUM
      kCount
};

// The names as strings, spelt just as dlsym needs them. They can be looked up unchanged because
// SDL exports its functions with C linkage.
constexpr std::array<const char*, static_cast<std::size_t>(Function::kCount)> kNames = {
#define TAVRIK_SDL_NAME(name) #name,
    TAVRIK_SDL_FUNCTIONS(TAVRIK_SDL_NAME)
#undef TAVRIK_SDL_NAME
};

// Either `error` is empty and all the entries are set, or `error` says why not and the entries
// must not be used: they may be null, or filled only up to the name that was missing.
struct Library {
  std::array<void*, kNames.size()> entries{};
  std::optional<std::string> error;
};

// Opens the library and looks up all the functions at once, so a missing one shows up before there
// is a window and not in the middle of a session. The handle is not closed, since the entries
// point into the library and must stay good until the program ends.
Library open_library() {
  Library library;
  // RTLD_NOW makes unresolved symbols of the library fail here and not at some later call.
  // RTLD_LOCAL keeps its names from being offered to libraries loaded afterwards.
  void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // Read straight after the failure, as a later dl call can replace the message. It may be null,
    // and the library's name then stands in for it.
    const char* why = dlerror();
    library.error = std::string("cannot load SDL2 for the window: ") + (why ? why : kLibraryName);
    return library;
  }
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    // Looked up through the handle and not program-wide, where the forwarders below have the same
    // names and one could be given its own address.
    library.entries[i] = dlsym(handle, kNames[i]);
    if (!library.entries[i]) {
      // Stops at the first missing name, which the message gives.
      library.error =
          std::string("cannot load SDL2 for the window: ") + kLibraryName + " has no " + kNames[i];
      return library;
    }
  }
  return library;
}

// The static is initialised on the first call, once, even if several threads arrive together. A
// failure is kept like a success: later calls return the same error and do not try again.
const Library& library() {
  static const Library kLoaded = open_library();
  return kLoaded;
}

// The library's function, the library loaded on first use. WindowHost asks load_sdl()
// before any call, so a library that failed to load is never called into.
void* entry(Function f) {
  const Library& l = library();
  // The forwarders have no common way to return a load failure, as some return nothing and others
  // a pointer or a number. Ending the program with the reason is the one answer that fits them
  // all, and it avoids a call through a null entry.
  if (l.error) {
    std::fprintf(stderr, "tavrik: %s\n", l.error->c_str());
    std::abort();
  }
  return l.entries[static_cast<std::size_t>(f)];
}

}  // namespace

// Nothing means that all the functions were found. It does not initialise SDL itself, which is
// still up to SDL_Init. Calling it again costs no second load.
std::optional<std::string> load_sdl() {
  return library().error;
}

}  // namespace frontends::window

// The calls, in SDL's names and types (the header declares each, so a definition that
// differs from it does not compile).
#define TAVRIK_SDL_CALL(name, ...)          \
  return reinterpret_cast<decltype(&name)>( \
      frontends::window::entry(frontends::window::Function::k_##name))(__VA_ARGS__)

// NOLINTBEGIN(readability-identifier-naming)
extern "C" {

// The pattern of all the forwarders: decltype takes the pointer's type from SDL's own declaration,
// so the looked-up address is called with the right signature. A void function may return a void
// expression in C++, which lets one macro serve those with a result and those without.
void SDL_ClearQueuedAudio(SDL_AudioDeviceID dev) {
  TAVRIK_SDL_CALL(SDL_ClearQueuedAudio, dev);
}
void SDL_CloseAudioDevice(SDL_AudioDeviceID dev) {
  TAVRIK_SDL_CALL(SDL_CloseAudioDevice, dev);
}
SDL_Surface* SDL_CreateRGBSurfaceWithFormat(Uint32 flags, int width, int height, int depth,
                                            Uint32 format) {
  TAVRIK_SDL_CALL(SDL_CreateRGBSurfaceWithFormat, flags, width, height, depth, format);
}
SDL_Surface* SDL_CreateRGBSurfaceWithFormatFrom(void* pixels, int width, int height, int depth,
                                                int pitch, Uint32 format) {
  TAVRIK_SDL_CALL(SDL_CreateRGBSurfaceWithFormatFrom, pixels, width, height, depth, pitch, format);
}
SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
  TAVRIK_SDL_CALL(SDL_CreateWindow, title, x, y, w, h, flags);
}
void SDL_DestroyWindow(SDL_Window* window) {
  TAVRIK_SDL_CALL(SDL_DestroyWindow, window);
}
int SDL_FillRect(SDL_Surface* dst, const SDL_Rect* rect, Uint32 color) {
  TAVRIK_SDL_CALL(SDL_FillRect, dst, rect, color);
}
void SDL_FreeSurface(SDL_Surface* surface) {
  TAVRIK_SDL_CALL(SDL_FreeSurface, surface);
}
// The text is allocated inside SDL and must go back through SDL_free, not through the program's
// own free.
char* SDL_GetClipboardText(void) {
  // With no arguments the macro is given the name alone, and the call's parentheses come out
  // empty.
  TAVRIK_SDL_CALL(SDL_GetClipboardText);
}
int SDL_GetDisplayUsableBounds(int display_index, SDL_Rect* rect) {
  TAVRIK_SDL_CALL(SDL_GetDisplayUsableBounds, display_index, rect);
}
// Knows only of errors inside a loaded SDL. The reason for a failed load comes from load_sdl();
// asking here in that case would abort.
const char* SDL_GetError(void) {
  TAVRIK_SDL_CALL(SDL_GetError);
}
Uint32 SDL_GetQueuedAudioSize(SDL_AudioDeviceID dev) {
  TAVRIK_SDL_CALL(SDL_GetQueuedAudioSize, dev);
}
void SDL_GetRGB(Uint32 pixel, const SDL_PixelFormat* format, Uint8* r, Uint8* g, Uint8* b) {
  TAVRIK_SDL_CALL(SDL_GetRGB, pixel, format, r, g, b);
}
const char* SDL_GetScancodeName(SDL_Scancode scancode) {
  TAVRIK_SDL_CALL(SDL_GetScancodeName, scancode);
}
Uint32 SDL_GetWindowFlags(SDL_Window* window) {
  TAVRIK_SDL_CALL(SDL_GetWindowFlags, window);
}
void SDL_GetWindowSize(SDL_Window* window, int* w, int* h) {
  TAVRIK_SDL_CALL(SDL_GetWindowSize, window, w, h);
}
SDL_Surface* SDL_GetWindowSurface(SDL_Window* window) {
  TAVRIK_SDL_CALL(SDL_GetWindowSurface, window);
}
// A library that cannot be opened does not show as a negative result here, because entry() aborts
// first. The caller has to have checked load_sdl() before this.
int SDL_Init(Uint32 flags) {
  TAVRIK_SDL_CALL(SDL_Init, flags);
}
int SDL_InitSubSystem(Uint32 flags) {
  TAVRIK_SDL_CALL(SDL_InitSubSystem, flags);
}
int SDL_LockSurface(SDL_Surface* surface) {
  TAVRIK_SDL_CALL(SDL_LockSurface, surface);
}
Uint32 SDL_MapRGB(const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b) {
  TAVRIK_SDL_CALL(SDL_MapRGB, format, r, g, b);
}
SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture,
                                      const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
                                      int allowed_changes) {
  TAVRIK_SDL_CALL(SDL_OpenAudioDevice, device, iscapture, desired, obtained, allowed_changes);
}
void SDL_PauseAudioDevice(SDL_AudioDeviceID dev, int pause_on) {
  TAVRIK_SDL_CALL(SDL_PauseAudioDevice, dev, pause_on);
}
// Called often, yet cheap to forward: after the first use a call costs a check of the static, a
// check of the error and an array read, with no lookup by name.
int SDL_PollEvent(SDL_Event* event) {
  TAVRIK_SDL_CALL(SDL_PollEvent, event);
}
int SDL_PushEvent(SDL_Event* event) {
  TAVRIK_SDL_CALL(SDL_PushEvent, event);
}
int SDL_QueueAudio(SDL_AudioDeviceID dev, const void* data, Uint32 len) {
  TAVRIK_SDL_CALL(SDL_QueueAudio, dev, data, len);
}
// Shuts SDL down but does not unload the library, so the table stays valid and SDL can be
// initialised again.
void SDL_Quit(void) {
  TAVRIK_SDL_CALL(SDL_Quit);
}
void SDL_QuitSubSystem(Uint32 flags) {
  TAVRIK_SDL_CALL(SDL_QuitSubSystem, flags);
}
int SDL_SetClipboardText(const char* text) {
  TAVRIK_SDL_CALL(SDL_SetClipboardText, text);
}
SDL_bool SDL_SetHint(const char* name, const char* value) {
  TAVRIK_SDL_CALL(SDL_SetHint, name, value);
}
int SDL_SetWindowFullscreen(SDL_Window* window, Uint32 flags) {
  TAVRIK_SDL_CALL(SDL_SetWindowFullscreen, window, flags);
}
void SDL_SetWindowSize(SDL_Window* window, int w, int h) {
  TAVRIK_SDL_CALL(SDL_SetWindowSize, window, w, h);
}
void SDL_SetWindowTitle(SDL_Window* window, const char* title) {
  TAVRIK_SDL_CALL(SDL_SetWindowTitle, window, title);
}
int SDL_SoftStretchLinear(SDL_Surface* src, const SDL_Rect* srcrect, SDL_Surface* dst,
                          const SDL_Rect* dstrect) {
  TAVRIK_SDL_CALL(SDL_SoftStretchLinear, src, srcrect, dst, dstrect);
}
void SDL_StopTextInput(void) {
  TAVRIK_SDL_CALL(SDL_StopTextInput);
}
void SDL_UnlockSurface(SDL_Surface* surface) {
  TAVRIK_SDL_CALL(SDL_UnlockSurface, surface);
}
int SDL_UpdateWindowSurface(SDL_Window* window) {
  TAVRIK_SDL_CALL(SDL_UpdateWindowSurface, window);
}
int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int numrects) {
  TAVRIK_SDL_CALL(SDL_UpdateWindowSurfaceRects, window, rects, numrects);
}
// SDL's header defines SDL_BlitScaled as a macro for this name, so code that uses the usual
// spelling arrives here, and this is the name the list must hold.
int SDL_UpperBlitScaled(SDL_Surface* src, const SDL_Rect* srcrect, SDL_Surface* dst,
                        SDL_Rect* dstrect) {
  TAVRIK_SDL_CALL(SDL_UpperBlitScaled, src, srcrect, dst, dstrect);
}
int SDL_WaitEventTimeout(SDL_Event* event, int timeout) {
  TAVRIK_SDL_CALL(SDL_WaitEventTimeout, event, timeout);
}
// Forwarded so that memory SDL allocated is released by the same library's allocator, which need
// not be the program's.
void SDL_free(void* mem) {
  TAVRIK_SDL_CALL(SDL_free, mem);
}

}  // extern "C"
// NOLINTEND(readability-identifier-naming)
