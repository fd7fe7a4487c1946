// SDL is the Linux window layer; its event queue is what the engine pumps.
#include <SDL.h>

#include <gtest/gtest.h>

namespace {

TEST(Dependencies, SDLEventQueueRoundTrip)
{
    SDL_version version{};
    SDL_GetVersion(&version);
    EXPECT_EQ(2, version.major);

    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_EVENTS)) << SDL_GetError();
    SDL_Event sent{};
    sent.type = SDL_USEREVENT;
    sent.user.code = 42;
    ASSERT_EQ(1, SDL_PushEvent(&sent)) << SDL_GetError();
    SDL_Event received{};
    bool found = false;
    while (SDL_PollEvent(&received) != 0) {
        found = found || (received.type == SDL_USEREVENT && received.user.code == 42);
    }
    EXPECT_TRUE(found);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace
