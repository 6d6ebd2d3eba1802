#pragma once
// The sound output: SDL_mixer opened at 44.1 kHz stereo with OGG and WAV decoding. The game
// opens it once at start; when there is no output device (headless runs, CI, a phone with
// audio taken) Open logs one line and the game plays silent: sources keep their state
// (playing, time, volume) as if sound came out, so game logic never depends on the device.
// Effect sources each reserve their own mixer channel here; music has the one music stream.
namespace engine {

class AudioMixer {
public:
    // Opens the device; true when sound will come out. Calling it again while open does nothing.
    static bool Open();
    // Stops every sound, frees decoded clip data and closes the device. Safe when not open.
    static void Close();
    static bool Available() { return available; }

    // A channel of its own for an effect source; valid whether or not a device is open.
    static int ReserveChannel();
    static void ReleaseChannel(int channel);

    // What the mixer itself reports (0 / false when silent): for tests and diagnostics.
    static int MusicVolume();
    static int ChannelVolume(int channel);
    static bool MusicPlaying();
    // A stream is loaded and not paused: the audio thread decodes it, heard or not.
    static bool MusicDecoding();
    static bool ChannelPlaying(int channel);
    // Seconds into the playing music stream, or -1 when unknown.
    static double MusicPosition();
    // Length in seconds of the stream the mixer plays now, or -1 when none.
    static double MusicDuration();

private:
    // Process-wide like the device: SDL_mixer opens one per process, whichever game asks.
    static inline bool available = false;
};

} // namespace engine
