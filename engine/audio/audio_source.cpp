#include "engine/audio/audio_source.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/time.h"

namespace engine {

namespace {
// The source that owns the one music stream; another music source playing takes it over.
// Process-wide like the stream itself: SDL_mixer has one per process.
AudioSource* musicOwner = nullptr;
} // namespace

int AudioSource::MixerVolume() const
{
    if (mute) return 0;
    float v = std::clamp(volume, 0.0f, 1.0f);
    // Scales to the mixer's 0..128 range, so a volume of 0.5 gives 64.
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

void AudioSource::ApplyVolume()
{
    appliedVolume = volume;
    appliedMute = mute;
    if (!AudioMixer::Available()) return;
    if (kind == Kind::Music) {
        if (musicOwner != this) return;
        if (MixerVolume() == 0) {
            Mix_VolumeMusic(0);
            Hold();
        } else {
            Unhold();   // still at volume 0: nothing from the wrong place is heard
            Mix_VolumeMusic(MixerVolume());
        }
    } else if (channel >= 0) {
        Mix_Volume(channel, MixerVolume());
    }
}

void AudioSource::Hold()
{
    if (!playing || held || !sounding) return;
    Mix_PauseMusic();   // first, so the position read is where it stopped
    double at = Mix_GetMusicPosition(nullptr);
    heldPosition = at > 0 ? at : 0;
    heldSince = Time::Now();
    held = true;
}

void AudioSource::Unhold()
{
    if (!held) return;
    held = false;
    double t = heldPosition + (Time::Now() - heldSince);
    double length = playingClip ? playingClip->Length() : 0;
    if (length > 0) {
        if (loop)
            t = std::fmod(t, length);
        else if (t >= length) {
            Stop();   // it would have ended unheard
            return;
        }
    }
    if (sounding) {
        // A stream that cannot seek goes on from where it was paused.
        Mix_SetMusicPosition(t);
        Mix_ResumeMusic();
    } else if (_Mix_Music* m = playingClip ? playingClip->Music() : nullptr) {
        sounding = Mix_PlayMusic(m, loop ? -1 : 0) == 0;
        if (sounding && t > 0) Mix_SetMusicPosition(t);
    }
}

void AudioSource::SetVolume(float v)
{
    volume = v;
    ApplyVolume();
}

void AudioSource::SetMute(bool m)
{
    mute = m;
    ApplyVolume();
}

void AudioSource::Play()
{
    Stop();
    playing = true;
    playingClip = clip;
    startedAt = Time::Now();
    if (kind == Kind::Music) {
        if (musicOwner && musicOwner != this) {
            musicOwner->playing = false;
            musicOwner->sounding = false;
            musicOwner->held = false;
        }
        musicOwner = this;
        ApplyVolume();
        _Mix_Music* m = clip ? clip->Music() : nullptr;
        waitingForClip = clip && clip->Arriving();
        if (m && MixerVolume() == 0) {
            Mix_HaltMusic();   // the track before it ends; this one starts held, undecoded
            held = true;
            heldPosition = 0;
            heldSince = startedAt;
        } else if (m) {
            sounding = Mix_PlayMusic(m, loop ? -1 : 0) == 0;
        } else if (AudioMixer::Available()) {
            Mix_HaltMusic();   // a silent track still ends the one before it
        }
    } else {
        if (channel < 0) channel = AudioMixer::ReserveChannel();
        ApplyVolume();
        if (Mix_Chunk* c = clip ? clip->Chunk() : nullptr)
            sounding = Mix_PlayChannel(channel, c, loop ? -1 : 0) == channel;
    }
}

void AudioSource::Stop()
{
    if (sounding && AudioMixer::Available()) {
        if (kind == Kind::Music) {
            if (musicOwner == this) Mix_HaltMusic();
        } else if (channel >= 0) {
            Mix_HaltChannel(channel);
        }
    }
    playing = false;
    sounding = false;
    held = false;
}

double AudioSource::PlayTime() const
{
    if (!playing) return 0;
    double t = Time::Now() - startedAt;
    double length = playingClip ? playingClip->Length() : 0;
    // With a 4 second clip, 10 seconds after Play gives 2.
    if (loop && length > 0) t = std::fmod(t, length);
    return t;
}

void AudioSource::OnEnable()
{
    if (playOnEnable) Play();
}

void AudioSource::Update()
{
    if (volume != appliedVolume || mute != appliedMute) ApplyVolume();
    if (waitingForClip && !clip->Arriving()) {
        waitingForClip = false;
        if (playing && musicOwner == this && playingClip == clip) Play();   // it came: start it now
    }
    if (!playing || loop) return;
    if (sounding && !held) {
        bool still = kind == Kind::Music ? AudioMixer::MusicPlaying() : AudioMixer::ChannelPlaying(channel);
        if (!still) playing = sounding = false;
    } else {
        double length = playingClip ? playingClip->Length() : 0;
        if (length > 0 && Time::Now() - startedAt >= length) Stop();   // a held track is halted too
    }
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy()
{
    Stop();
    // The pointer is cleared so that a later Play on another source does not write to a destroyed
    // one.
    if (musicOwner == this) musicOwner = nullptr;
    if (channel >= 0) AudioMixer::ReleaseChannel(channel);
    channel = -1;
}

} // namespace engine
