#pragma once

#include "Recipe.h"

#include <cstdint>
#include <vector>

namespace sfxgen {

// Renders a recipe to mono 16-bit samples at its sample rate. Pure arithmetic on the recipe and its
// seed: the same recipe gives the same samples on every run. Music loops wrap every tail into the
// loop's start, so the end joins the beginning without a click.
std::vector<int16_t> render(const Recipe& recipe);

} // namespace sfxgen
