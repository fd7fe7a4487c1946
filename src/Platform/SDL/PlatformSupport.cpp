#include "Platform/PlatformSupport.h"

#include "SDL/SDLPlatformWindow.h"
#include "SDL/SDLText.h"

#include <SDL.h>

namespace zv {

void PlatformSupport::ShowSystemAlertBox(void* owner, const char* message)
{
    // SDL has no default caption; an empty one comes closest.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "", detail::SDLText::ToUTF8(String(message)).c_str(),
                             static_cast<SDL_Window*>(owner));
}

void* PlatformSupport::GetNativeHandle(PlatformWindow* window)
{
    auto* sdlWindow = dynamic_cast<SDLPlatformWindow*>(window);
    return sdlWindow != nullptr ? sdlWindow->GetSDLWindow() : nullptr;
}

}  // namespace zv
