#pragma once
// The baked occlusion of the map being drawn, as a 3D texture the scene shader samples: the
// grid of an OcclusionVolume uploaded the first time it is drawn and kept while that volume
// lives. Needs a current GL context for its whole life.
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/render/Gl.h"

namespace engine {
class OcclusionVolume;
}

namespace render {

class OcclusionTexture {
  public:
    OcclusionTexture() = default;
    ~OcclusionTexture();
    OcclusionTexture(const OcclusionTexture&) = delete;
    OcclusionTexture& operator=(const OcclusionTexture&) = delete;

    // Makes `volume`'s grid the one drawn with (uploading it if it is new); nullptr or an empty
    // grid: none. True when there is one to sample.
    bool use(const engine::OcclusionVolume* volume);

    GLuint texture() const { return texture_; }
    engine::Vec3 origin() const { return origin_; }
    engine::Vec3 extent() const { return extent_; }  // world units the texture spans

  private:
    engine::Ref<engine::OcclusionVolume> volume_;
    GLuint texture_ = 0;
    bool filled_ = false;
    engine::Vec3 origin_{0}, extent_{1};
};

}  // namespace render
