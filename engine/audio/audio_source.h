#pragma once
// A player for one clip, as a component. The game has two: the music source (kind Music,
// the single music stream, looping tracks) and the effect source (kind Effect, a mixer
// channel of its own; more than one may exist). Game code switches tracks by setting `clip`
// and re-activating the source's object: with playOnEnable, activation plays the clip from
// the start and deactivation stops it.
//
// State is kept by the source itself, so it is the same with or without a device: Play
// marks it playing and starts its time; a one-shot ends when the mixer reports it done, or,
// when silent, after the clip's length if that is known (otherwise when stopped).
// `volume` and `mute` are read every Update; SetVolume / SetMute apply at once.
// Music turned down to nothing is held: paused in the mixer (or, started at no volume, not
// handed to it yet), so no silence is decoded. Turned up again it goes on from where it would
// be had it played on unheard, as a volume knob does; a one-shot that would have ended stays ended.
#include "engine/core/component.h"

namespace engine {

class AudioClip;

class AudioSource : public Component {
public:
    enum class Kind { Music, Effect };

    Kind kind = Kind::Effect;
    AudioClip* clip = nullptr;
    float volume = 1;          // 0..1
    bool mute = false;
    bool loop = false;         // music loops seamlessly in the stream
    bool playOnEnable = true;

    // Plays `clip` from the start (again, when already playing).
    void Play();
    void Stop();
    bool IsPlaying() const { return playing; }
    // Seconds of game time since Play; wraps at the clip's length when looping.
    double PlayTime() const;
    // The clip that Play last started (clip may have been changed since).
    AudioClip* PlayingClip() const { return playingClip; }
    void SetVolume(float v);
    void SetMute(bool m);
    // The effect source's mixer channel; -1 before its first Play and for music.
    int Channel() const { return channel; }

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ApplyVolume();
    int MixerVolume() const;
    void Hold();
    void Unhold();

    bool playing = false;
    bool sounding = false;     // the mixer really plays our clip
    bool waitingForClip = false;   // music still being fetched: starts when it arrives
    bool held = false;         // music at volume 0: nothing decodes (paused when sounding)
    double heldPosition = 0;   // seconds into the track when it was held
    double heldSince = 0;
    AudioClip* playingClip = nullptr;
    double startedAt = 0;
    int channel = -1;
    float appliedVolume = -1;
    bool appliedMute = false;
};

} // namespace engine
