/*
 * Finds how large each joined look appears and updates those that a camera may see. showSeen first
 * copies the cameras into volumes_ and then tests each look's sphere with pixelsPerMetre, which
 * reads that copy and so answers for the cameras as they last stood.
 */
#include "platform/engine/looks/Views.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Roster.h"
#include "platform/engine/looks/Camera.h"

namespace engine {

void Views::setFrameSize(int width, int height) {
    // At least 1, as the height divides in the aspect ratio.
    frameWidth_ = std::max(width, 1);
    frameHeight_ = std::max(height, 1);
}

void Views::readCameras(const Engine& engine) {
    volumeCount_ = 0;
    tooManyCameras_ = false;
    const float aspect = float(frameWidth_) / float(frameHeight_);
    for (const Camera* camera : Roster<Camera>::members(engine)) {
        if (volumeCount_ == kVolumesKept) {
            tooManyCameras_ = true;
            return;
        }
        const Transform& t = camera->transform();
        // The clamp keeps half the angle below 90 degrees, where the tangent has no bound.
        const float tanHalfHeight = std::tan(glm::radians(std::clamp(camera->fieldOfView, 1.f, 179.f)) / 2);
        volumes_[volumeCount_++] = {t.position(),          t.right(),           t.up(),
                                    t.forward(),           tanHalfHeight,       tanHalfHeight * aspect,
                                    camera->nearClipPlane, camera->farClipPlane};
    }
}

void Views::showSeen(const Engine& engine) {
    if (looks_.empty()) return;
    readCameras(engine);
    for (Shown* look : looks_) {
        Vec3 centre;
        float radius = 0;
        look->bounds(centre, radius);
        if (const float size = pixelsPerMetre(centre, radius); size > 0) look->show(size);
    }
}

float Views::pixelsPerMetre(const Vec3& centre, float radius) const {
    if (seeingEverything_ || tooManyCameras_) return kSeenUpClose;
    float largest = 0;
    for (std::size_t i = 0; i < volumeCount_; ++i) {
        const Volume& v = volumes_[i];
        const Vec3 d = centre - v.eye;
        const float z = glm::dot(d, v.forward);
        if (z < v.nearClip - radius || z > v.farClip + radius) continue;
        // The side planes through the eye: a sphere wholly beyond one of them is out of view.
        const float x = std::abs(glm::dot(d, v.right)), y = std::abs(glm::dot(d, v.up));
        // The distance to the side plane is (x - z * slope) / sqrt(1 + slope * slope); here both
        // sides are multiplied by the root. At slope 1 a sphere of radius 1 is out once x exceeds
        // z by more than 1.414.
        if (x - z * v.tanHalfWidth > radius * std::sqrt(1 + v.tanHalfWidth * v.tanHalfWidth)) continue;
        if (y - z * v.tanHalfHeight > radius * std::sqrt(1 + v.tanHalfHeight * v.tanHalfHeight)) continue;
        // Around and behind the eye (inside the sphere) it shows as large as it can.
        const float depth = std::max(z, v.nearClip);
        // At this depth the frame is 2 * depth * slope metres high: 720 pixels at depth 10 and
        // slope 0.5 give 72 per metre.
        largest = std::max(largest, float(frameHeight_) / (2 * depth * v.tanHalfHeight));
    }
    return largest;
}

}  // namespace engine
