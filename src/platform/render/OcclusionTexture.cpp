/*
 * Uploads a volume's grid as a two-channel 3D texture and remembers which volume it holds, so
 * drawing the same map again costs no upload.
 */
#include "platform/render/OcclusionTexture.h"

#include "platform/engine/looks/OcclusionVolume.h"

namespace render {

OcclusionTexture::~OcclusionTexture() {
    if (texture_) glDeleteTextures(1, &texture_);
}

bool OcclusionTexture::use(const engine::OcclusionVolume* volume) {
    if (!volume) return false;
    // Later changes to the same volume's grid do not reach the texture.
    if (volume_.get() == volume) return filled_;
    volume_ = const_cast<engine::OcclusionVolume*>(volume);
    const engine::OcclusionGrid& grid = volume->grid();
    filled_ = !grid.empty();
    if (!filled_) return false;
    if (!texture_) glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_3D, texture_);
    // Rows are tightly packed, two bytes a cell: 5 cells make 10 bytes, where the default
    // alignment of 4 would step 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RG8, grid.sizeX, grid.sizeY, grid.sizeZ, 0, GL_RG, GL_UNSIGNED_BYTE,
                 grid.cells.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    for (const GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
        glTexParameteri(GL_TEXTURE_3D, wrap, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_3D, 0);
    origin_ = grid.origin;
    extent_ = engine::Vec3{float(grid.sizeX), float(grid.sizeY), float(grid.sizeZ)} * grid.cellSize;
    return true;
}

}  // namespace render
