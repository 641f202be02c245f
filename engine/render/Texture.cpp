/*
 * Numbers each new texture from one process-wide atomic counter, starting at 1.
 */
#include "engine/render/Texture.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<uint64_t> g_nextTextureId{1};
}

TextureData::TextureData() : id(g_nextTextureId++) {}

} // namespace engine
