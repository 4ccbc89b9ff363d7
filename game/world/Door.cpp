/*
 * Opens a door by a coroutine that plays a sound and turns the transform, or in one step through
 * SetOpened; Unlock plays a sound and leaves the door still. Both ways of opening turn by angle
 * from the current rotation, so calling them again turns the door further.
 */
#include "game/world/Door.h"

#include "engine/time/Clock.h"
#include "game/foundation/MonoFunctions.h"
#include "game/world/WorldSounds.h"

TARNEL_REGISTER(Door, engine::Behaviour) {
    t.Field("_openAudio", &Door::_openAudio)
        .Field("_duration", &Door::_duration)
        .Field("angle", &Door::angle)
        .Field("rotateObjects", &Door::rotateObjects);
    t.Method("Open", &Door::Open).Method("Unlock", &Door::Unlock).Method("SetOpened", &Door::SetOpened);
}

void Door::Awake() {
    _source = GetComponent<SoundSource>();
}

void Door::Open(float delay) {
    StartCoroutine(IE_Open(delay));
}

void Door::Unlock(float delay) {
    if (delay <= 0) return PlayUnlock();
    if (auto* functions = MonoFunctions::Instance())
        functions->WaitAndDo(delay, engine::Ref<engine::Object>(this), [self = engine::Ref<Door>(this)] {
            if (Door* door = self.Get()) door->PlayUnlock();
        });
}

void Door::PlayUnlock() {
    auto* bank = AudioGame::Instance();
    if (!_source || !bank) return;
    _source->clip = bank->doorUnlock.clip;
    _source->volume = bank->doorUnlock.volumeScale;
    _source->Source().SetClip(bank->doorUnlock.clip);
    _source->Source().SetVolume(bank->doorUnlock.volumeScale);
    _source->Source().Play();
}

void Door::SetOpened() {
    // Attached first, so that the objects turn with the door.
    AttachRotateObjects();
    transform()->SetLocalRotation(transform()->localRotation() * engine::Euler(angle));
}

void Door::AttachRotateObjects() {
    for (const auto& t : rotateObjects)
        if (t) t->SetParent(transform(), true);
}

engine::Routine Door::IE_Open(float delay) {
    if (delay > 0) co_await engine::WaitForSeconds(delay);
    AttachRotateObjects();
    if (_openAudio.clip)
        WorldSounds::Play(_openAudio);
    else
        WorldSounds::Play(&AudioGame::doorOpen);
    const engine::Quaternion from = transform()->localRotation();
    // The end is fixed before the loop, and multiplying on the right turns about the door's own
    // axes.
    const engine::Quaternion to = from * engine::Euler(angle);
    float t = 0;
    while (t < 1) {
        co_await engine::WaitForEndOfFrame();
        // At a duration of 4, a 0.02 second frame adds 0.005, so the swing takes about 200 frames;
        // a duration of 0 ends after one. The clamp lands the last step exactly on the end.
        t += _duration > 0 ? engine::Time::DeltaTime() / _duration : 1.0f;
        transform()->SetLocalRotation(engine::Slerp(from, to, std::min(t, 1.0f)));
    }
}
