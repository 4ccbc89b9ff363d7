// A sound in a chapter is heard from where it is, through the player's own camera.
#include <memory>
#include <string>

#include "engine/audio/AudioEngineSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "game/effects/AudioManager.h"
#include "game/effects/SoundSource.h"
#include "tests/game/input/PlayerFixture.h"

namespace {

// The player fixture with running audio on the null backend and the host's sound manager.
class PlayerHearing : public PlayerTest {
protected:
    PlayerHearing() {
        audio =
            &harness.engine()
                 .AddSystem(std::make_unique<engine::AudioEngineSystem>(engine::AudioSystem::Create(false)))
                 ->Audio();
        Make("Audio")->AddComponent<AudioManager>();
    }
    engine::ChannelGains Heard(SoundSource* source) {
        auto& null = dynamic_cast<engine::NullAudioBackend&>(audio->Backend());
        return null.Gains(audio->ClipVoice(source->Source()));
    }

    engine::AudioSystem* audio = nullptr;
};

TEST_F(PlayerHearing, ASoundOnThePlayersLeftIsLouderOnTheLeftUntilThePlayerTurnsRound) {
    LoadLevel(std::string(kFlatFloor) +
              R"(, {"id": "bell", "name": "Bell", "transform": {"position": [-4, 1.6, 0]},
        "components": [{"type": "SoundSource", "clip": "sounds/pop.ogg", "loop": true, "playOnAwake": true,
                        "output": "Sound"}]})");
    SoundSource* bell = engine::GameObject::Find("Bell")->GetComponent<SoundSource>();
    harness.RunFrames(2);
    engine::ChannelGains facing = Heard(bell);
    EXPECT_GT(facing.left, 3 * facing.right) << "left " << facing.left << ", right " << facing.right;

    // Past the input manager's wait after the load, the mouse turns the player round.
    harness.RunSeconds(0.5);
    float x = 100;
    ASSERT_TRUE(harness.RunUntil(
        [&] {
            x += 15;
            feed->Queue([x](engine::InputState& s) { s.InjectMouseMove({x, 300}); });
            return player->transform()->forward().z < -0.97f;
        },
        300));
    harness.RunFrames(2);
    engine::ChannelGains turned = Heard(bell);
    EXPECT_GT(turned.right, 3 * turned.left) << "left " << turned.left << ", right " << turned.right;

    // Walking away (now forward, along -Z) leaves it quieter.
    HoldFor(engine::KeyCode::W, 3);
    engine::ChannelGains away = Heard(bell);
    EXPECT_LT(away.left + away.right, 0.6f * (turned.left + turned.right));
}

} // namespace
