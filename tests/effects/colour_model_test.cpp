/*
 * Pins the integer conversion between RGB and a hue, saturation and value model whose three
 * figures all run from 0 to 255. Fixed tables check each direction and the loss of a round trip,
 * and a run over all 16,777,216 colours then bounds that loss. The tables hold exact rounded
 * figures, so even a more accurate conversion would fail them.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "effects/colour_model.h"

namespace {

struct RgbHsv {
    std::array<int, 3> rgb;
    std::array<int, 3> hsv;
};

TEST(RgbToHsv, GivesTheFiguresOfTheColourModel)
{
    // For {200, 100, 50} the spread is 150, so saturation is 150 * 255 / 200 = 191.25, given as
    // 191; {10, 10, 5} comes to 127.5, given as 128. Greys take hue 0 and saturation 0.
    const RgbHsv cases[] = {
        {{255, 0, 0}, {0, 255, 255}},     {{0, 255, 0}, {85, 255, 255}},
        {{0, 0, 255}, {171, 255, 255}},   {{200, 100, 50}, {14, 191, 200}},
        {{128, 128, 128}, {0, 0, 128}},   {{0, 0, 0}, {0, 0, 0}},
        {{255, 255, 255}, {0, 0, 255}},   {{255, 255, 0}, {43, 255, 255}},
        {{255, 0, 255}, {213, 255, 255}}, {{0, 255, 255}, {128, 255, 255}},
        // red leads a tie with green, green leads a tie with blue
        {{10, 10, 5}, {43, 128, 10}},     {{5, 10, 10}, {128, 128, 10}},
    };
    for (const RgbHsv& c : cases) {
        // -1 lies outside the range of the results, so an output left unwritten fails the
        // comparison.
        int h = -1, s = -1, v = -1;
        RgbToHsv(c.rgb[0], c.rgb[1], c.rgb[2], h, s, v);
        EXPECT_EQ((std::array<int, 3>{h, s, v}), c.hsv)
            << "rgb " << c.rgb[0] << ", " << c.rgb[1] << ", " << c.rgb[2];
    }
}

TEST(HsvToRgb, RoundTripsGiveTheKnownDrift)
{
    // Each pair is a colour and what comes back. Green 5 returning as 2 in {0, 5, 183} is a drift
    // of 3, the most that the whole-cube test allows.
    const std::array<int, 3> cases[][2] = {
        {{0, 255, 0}, {1, 255, 0}},       {{0, 0, 255}, {1, 0, 255}},
        {{255, 255, 0}, {253, 255, 0}},   {{255, 0, 255}, {253, 0, 255}},
        {{200, 100, 50}, {200, 100, 51}}, {{0, 5, 183}, {0, 2, 183}},
        {{255, 0, 0}, {255, 0, 0}},       {{0, 255, 255}, {0, 255, 255}},
        {{0, 0, 0}, {0, 0, 0}},           {{77, 77, 77}, {77, 77, 77}},
        {{255, 255, 255}, {255, 255, 255}},
    };
    for (const auto& c : cases) {
        int h, s, v, r, g, b;
        RgbToHsv(c[0][0], c[0][1], c[0][2], h, s, v);
        HsvToRgb(h, s, v, r, g, b);
        EXPECT_EQ((std::array<int, 3>{r, g, b}), c[1])
            << "from " << c[0][0] << ", " << c[0][1] << ", " << c[0][2];
    }
}

TEST(HsvToRgb, SectorsAndRamps)
{
    // Hues 42 and 43 lie on either side of a sector boundary: the full channel passes from red to
    // green. With saturation 0 the hue has no effect, so {100, 0, 90} is plain grey.
    const std::array<int, 3> cases[][2] = {
        {{0, 255, 255}, {255, 0, 0}},     {{42, 255, 255}, {255, 251, 0}},
        {{43, 255, 255}, {253, 255, 0}},  {{85, 255, 255}, {1, 255, 0}},
        {{128, 255, 255}, {0, 255, 255}}, {{171, 255, 255}, {1, 0, 255}},
        {{213, 255, 255}, {253, 0, 255}}, {{255, 255, 255}, {255, 0, 5}},
        {{100, 0, 90}, {90, 90, 90}},     {{30, 128, 200}, {200, 170, 100}},
    };
    for (const auto& c : cases) {
        int r, g, b;
        HsvToRgb(c[0][0], c[0][1], c[0][2], r, g, b);
        EXPECT_EQ((std::array<int, 3>{r, g, b}), c[1])
            << "hsv " << c[0][0] << ", " << c[0][1] << ", " << c[0][2];
    }
}

TEST(ColourModel, WholeCubeStaysInRangeAndDriftsAtMostThree)
{
    int nChanged = 0;
    for (int r = 0; r < 256; ++r) {
        for (int g = 0; g < 256; ++g) {
            for (int b = 0; b < 256; ++b) {
                int h, s, v, r2, g2, b2;
                RgbToHsv(r, g, b, h, s, v);
                ASSERT_TRUE(h >= 0 && h <= 255 && s >= 0 && s <= 255 && v >= 0 && v <= 255);
                HsvToRgb(h, s, v, r2, g2, b2);
                // ASSERT ends the test at the first bad colour, where EXPECT could print millions
                // of failures.
                ASSERT_LE(std::abs(r2 - r), 3);
                ASSERT_LE(std::abs(g2 - g), 3);
                ASSERT_LE(std::abs(b2 - b), 3);
                nChanged += (r2 != r || g2 != g || b2 != b);
            }
        }
    }
    // about four colours in five change somewhere
    EXPECT_GT(nChanged, 16777216 * 7 / 10);
    // The product is formed before the division and still fits a 32-bit int: 16777216 * 9 is
    // 150,994,944.
    EXPECT_LT(nChanged, 16777216 * 9 / 10);
}

}  // namespace
