// What SDL's audio thread costs in each state the game's sound can be in, with the dummy driver
// (it runs the thread as a real device would, waking once a chunk): the device alone, the mixer
// with nothing sounding, the title theme playing, the theme at volume 0 (still decoded), the
// theme paused (what the game does at volume 0), and a 48 kHz device, where SDL_mixer resamples
// the 44.1 kHz music every chunk; beside it, what SDL's own stream costs to convert the mixed
// output once from 44.1 to 48 kHz, the other way to meet such a device. Each case is a child
// process of its own, measured from the thread's schedstat over a few seconds.
#include <SDL.h>
#include <SDL_mixer.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "audio_thread_cpu.h"

namespace {

constexpr int kChunkFrames = 2048;   // the game's
constexpr double kSeconds = 8;

void Silence(void*, Uint8* stream, int len) { std::memset(stream, 0, size_t(len)); }

enum class Case { bareDevice, mixerIdle, music, musicVolume0, musicPaused, music48k, mixerIdle48k };

struct Row {
    Case c;
    const char* what;
};

const Row kRows[] = {
    {Case::bareDevice, "SDL device alone, a callback that writes silence"},
    {Case::mixerIdle, "mixer open, nothing sounding"},
    {Case::music, "title theme playing"},
    {Case::musicVolume0, "title theme at volume 0 (decoded all the same)"},
    {Case::musicPaused, "title theme paused (the game at volume 0)"},
    {Case::mixerIdle48k, "48 kHz mixer, nothing sounding"},
    {Case::music48k, "48 kHz mixer, title theme playing (resampled each chunk)"},
};

// Runs one case in this (child) process; the audio thread's share of a core, or -1.
double Measure(Case c, const std::string& music)
{
    if (SDL_Init(SDL_INIT_AUDIO) != 0) return -1;
    const int frequency = c == Case::music48k || c == Case::mixerIdle48k ? 48000 : 44100;
    if (c == Case::bareDevice) {
        SDL_AudioSpec want{}, got{};
        want.freq = frequency;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = kChunkFrames;
        want.callback = Silence;
        SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
        if (id == 0) return -1;
        SDL_PauseAudioDevice(id, 0);
    } else {
        Mix_Init(MIX_INIT_OGG);
        if (Mix_OpenAudio(frequency, MIX_DEFAULT_FORMAT, 2, kChunkFrames) != 0) return -1;
        Mix_AllocateChannels(8);
        if (c != Case::mixerIdle && c != Case::mixerIdle48k) {
            Mix_Music* m = Mix_LoadMUS(music.c_str());
            if (!m || Mix_PlayMusic(m, -1) != 0) return -1;
            if (c == Case::musicVolume0) Mix_VolumeMusic(0);
            if (c == Case::musicPaused) Mix_PauseMusic();
        }
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    double a0 = AudioThreadSeconds("/proc/self/task");
    auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
    double a1 = AudioThreadSeconds("/proc/self/task");
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return a0 < 0 || a1 < 0 ? -1 : 100.0 * (a1 - a0) / wall;
}

// CPU of SDL's stream converting the mixed output (16-bit stereo) from 44.1 to 48 kHz, as a share
// of a core while sound plays in real time.
double StreamConversionShare()
{
    std::vector<Sint16> in(kChunkFrames * 2), out(kChunkFrames * 4);
    for (size_t i = 0; i < in.size(); ++i) in[i] = Sint16(int(i * 37 % 2000) - 1000);
    SDL_AudioStream* s = SDL_NewAudioStream(AUDIO_S16SYS, 2, 44100, AUDIO_S16SYS, 2, 48000);
    if (!s) return -1;
    const int chunks = 44100 * 60 / kChunkFrames;   // a minute of sound
    timespec c0, c1;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c0);
    for (int i = 0; i < chunks; ++i) {
        SDL_AudioStreamPut(s, in.data(), int(in.size() * sizeof(Sint16)));
        while (SDL_AudioStreamAvailable(s) > 0) SDL_AudioStreamGet(s, out.data(), int(out.size() * sizeof(Sint16)));
    }
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c1);
    SDL_FreeAudioStream(s);
    double cpu = double(c1.tv_sec - c0.tv_sec) + double(c1.tv_nsec - c0.tv_nsec) * 1e-9;
    return 100.0 * cpu / 60;
}

} // namespace

int main()
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string music = std::string(HOMESTAY_GENERATED_DIR) + "/music/bgm14.ogg";
    std::printf("audio thread (dummy driver, %d-frame chunks), %.0f s a case:\n", kChunkFrames, kSeconds);
    int failed = 0;
    for (const Row& r : kRows) {
        int fds[2];
        if (pipe(fds) != 0) return 1;
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            double share = Measure(r.c, music);
            (void)!write(fds[1], &share, sizeof share);
            _exit(0);
        }
        close(fds[1]);
        double share = -1;
        if (read(fds[0], &share, sizeof share) != sizeof share) share = -1;
        close(fds[0]);
        waitpid(pid, nullptr, 0);
        if (share < 0) failed = 1;
        std::printf("  %-58s %.3f %% of a core\n", r.what, share);
    }
    SDL_Init(0);
    std::printf("  %-58s %.3f %% of a core\n", "SDL's stream, the mix from 44.1 to 48 kHz (once a chunk)",
                StreamConversionShare());
    if (failed) std::printf("audio thread: a case could not run (no dummy driver, or %s missing)\n", music.c_str());
    return failed;
}
