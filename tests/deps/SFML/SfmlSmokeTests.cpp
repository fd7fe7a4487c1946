// SFML, the library the sprite benchmark measures the engine against: an
// image made in memory and a vertex array of quads, with no window.
#include <SFML/Graphics.hpp>

#include <gtest/gtest.h>

namespace {

TEST(Dependencies, SfmlImageKeepsItsPixels)
{
    sf::Image image;
    image.create(32, 32, sf::Color::White);
    image.setPixel(3, 5, sf::Color(10, 20, 30, 128));
    EXPECT_EQ(32u, image.getSize().x);
    EXPECT_EQ(32u, image.getSize().y);
    EXPECT_EQ(sf::Color(10, 20, 30, 128), image.getPixel(3, 5));
    EXPECT_EQ(sf::Color::White, image.getPixel(0, 0));
    EXPECT_EQ(128, image.getPixelsPtr()[(5 * 32 + 3) * 4 + 3]);
}

TEST(Dependencies, SfmlVertexArrayBoundsItsQuads)
{
    sf::VertexArray quads(sf::Quads, 8);
    const sf::Vector2f corners[4] = {{0, 0}, {32, 0}, {32, 32}, {0, 32}};
    for (int i = 0; i < 8; ++i) {
        quads[i].position = corners[i % 4] + sf::Vector2f(i < 4 ? 10.0f : 100.0f, 20.0f);
    }
    EXPECT_EQ(sf::Quads, quads.getPrimitiveType());
    EXPECT_EQ(8u, quads.getVertexCount());
    const sf::FloatRect bounds = quads.getBounds();
    EXPECT_FLOAT_EQ(10.0f, bounds.left);
    EXPECT_FLOAT_EQ(20.0f, bounds.top);
    EXPECT_FLOAT_EQ(122.0f, bounds.width);
    EXPECT_FLOAT_EQ(32.0f, bounds.height);
}

} // namespace
