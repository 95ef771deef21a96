/*
 * Throws small boxes from a fixed pool and moves them itself, step by step. make builds the
 * inactive boxes and a ring of the same size, so a slot number from the ring is also the piece's
 * index. burst claims slots, gives each piece its velocity, life and colour, and shows it; step
 * then ages, moves and hides pieces, knowing those in flight by their object's active flag.
 */
#include "game/looks/Debris.h"

namespace game {

namespace {

using engine::Color;
using engine::Vec3;

constexpr float kGravity = 9.8f;

struct Throw {
    float speed, cone, life;
    Vec3 size;
};

// How far, how wide and how long each kind's bits fly, and their size.
Throw throwOf(ImpactKind kind) {
    switch (kind) {
        case ImpactKind::Sparks:
            return {7.f, 0.9f, 0.18f, {0.008f, 0.008f, 0.07f}};
        case ImpactKind::Splinters:
            return {3.f, 0.8f, 0.5f, {0.012f, 0.012f, 0.06f}};
        case ImpactKind::Chips:
            return {3.2f, 0.75f, 0.55f, {0.03f, 0.025f, 0.03f}};
        case ImpactKind::Dust:
        case ImpactKind::Blood:
            break;
    }
    // The zero life is what makes burst return before it takes a slot.
    return {0, 0, 0, {0, 0, 0}};
}

}  // namespace

void Debris::make(engine::Engine& engine, engine::SceneObject& root, int count) {
    pieces_.clear();
    for (EffectShape& shape : makeEffectShapes(engine, root, "Debris", count, engine::MeshRenderer::Shape::Box, true))
        pieces_.push_back({shape});
    ring_ = EffectRing(pieces_.size());
    shown_ = 0;
}

void Debris::burst(const Vec3& point, const Vec3& normal, const ImpactLook& look, int pieces, double now) {
    const Throw t = throwOf(look.kind);
    // An empty pool must leave here, because EffectRing::take computes a remainder by the ring's
    // size.
    if (pieces_.empty() || t.life <= 0) return;
    const Vec3 out = glm::length(normal) > 1e-3f ? normal : engine::kUp;
    for (int k = 0; k < pieces; ++k) {
        Piece& piece = pieces_[ring_.take(now)];
        engine::SceneObject* o = piece.shape.object.get();
        engine::MeshRenderer* mesh = piece.shape.mesh.get();
        if (!o || !mesh) continue;
        // The count runs on from burst to burst, so successive bursts differ. It also scales speed
        // to between 0.6 and 1 of the kind's: 4.2 to 7 for sparks.
        const unsigned n = thrown_++;
        // Faster and slower bits, so a burst is not a ring.
        const float speed = t.speed * (0.6f + 0.4f * std::fmod(float(n) * 0.754877f, 1.f));
        piece.at = point + out * 0.02f;
        piece.velocity = spreadAbout(out, n, t.cone) * speed;
        // Lives vary from 0.7 of the kind's to all of it, so chips last about 0.385 to 0.55
        // seconds and don't vanish together.
        piece.life = t.life * (0.7f + 0.3f * std::fmod(float(n) * 0.569840f, 1.f));
        piece.spark = look.kind == ImpactKind::Sparks;
        mesh->lit = !piece.spark;  // a spark glows in the shade as in the sun
        mesh->color = piece.spark ? Color{1, 0.82f, 0.4f, 1}
                      : look.kind == ImpactKind::Splinters
                          ? Color{look.surface.r * 1.1f, look.surface.g * 1.05f, look.surface.b * 0.9f, 1}
                          : Color{look.surface.r * 1.08f, look.surface.g * 1.08f, look.surface.b * 1.08f, 1};
        o->transform().setLocalScale(t.size);
        o->transform().setPositionAndRotation(piece.at, engine::lookRotation(piece.velocity));
        showShape(*o, true);
    }
}

void Debris::step(double now, float seconds) {
    // Counted afresh here, so shown() leaves out a burst thrown since the last step.
    shown_ = 0;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        Piece& piece = pieces_[i];
        engine::SceneObject* o = piece.shape.object.get();
        if (!o || !o->ownActive()) continue;
        if (ring_.age(i, now) >= piece.life) {
            o->setActive(false);
            continue;
        }
        ++shown_;
        // Velocity changes before position, so this step's fall already counts in the move. Sparks
        // fall at 0.4 of gravity, which keeps their streaks flatter.
        piece.velocity.y -= kGravity * seconds * (piece.spark ? 0.4f : 1.f);
        piece.at += piece.velocity * seconds;
        // A spark streaks along its flight; a chip tumbles.
        const engine::Quat turn = piece.spark ? engine::lookRotation(piece.velocity)
                                              : engine::fromEuler({float(i) * 40.f + float(ring_.age(i, now)) * 900.f,
                                                                   float(i) * 73.f, 0});
        o->transform().setPositionAndRotation(piece.at, turn);
    }
}

}  // namespace game
