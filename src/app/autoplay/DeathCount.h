#pragma once
// Counts the player's deaths from what each frame shows of him: his fall (he is dead), or a team
// deathmatch's respawn (his hit points come back up; a take-down and its respawn can fall in one
// frame, so the fall itself may never be seen). A fall followed by its respawn is one death.
namespace app {

class DeathCount {
  public:
    // The player as a frame left him. The first call only takes his hit points.
    void observe(bool dead, float hitPoints) {
        if (seen_ && !wasDead_ && (dead || hitPoints > lastHitPoints_)) ++deaths_;
        seen_ = true;
        wasDead_ = dead;
        lastHitPoints_ = hitPoints;
    }
    int deaths() const { return deaths_; }

  private:
    bool seen_ = false;
    bool wasDead_ = false;
    float lastHitPoints_ = 0;
    int deaths_ = 0;
};

}  // namespace app
