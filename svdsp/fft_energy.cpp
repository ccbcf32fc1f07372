// Spectrum energy for the visualisation (IntFFTEnergy): a Hann-windowed real
// FFT per channel through FFTW, turned into a 0 ... 255 scale in decibels.
// Plans are made once per size under a mutex (FFTW's planner is not
// thread-safe; executing a plan on other arrays is), with FFTW_ESTIMATE so
// that no call ever spends time measuring.
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <numbers>

#include "platform/immortal.h"
#include "svdsp/internal.h"

namespace sv::dsp {

namespace {

constexpr int32_t kMaxPoints = 16384;  // what the visualisation block holds
constexpr double kFullScale = 32768.0;
constexpr double kFloorDb = -60.0;
constexpr double kFullScaleEnergy = 64.0;

class Plans {
  public:
    ~Plans() {
        for (auto& [size, plan] : plans_) fftwf_destroy_plan(plan);
    }
    fftwf_plan forSize(int n) EXCLUDES(mutex_) {
        MutexLock lock(mutex_);
        auto found = plans_.find(n);
        if (found != plans_.end()) return found->second;
        float* in = fftwf_alloc_real(static_cast<size_t>(n));
        fftwf_complex* out = fftwf_alloc_complex(static_cast<size_t>(n / 2 + 1));
        fftwf_plan plan = fftwf_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE | FFTW_UNALIGNED);
        fftwf_free(in);
        fftwf_free(out);
        plans_.emplace(n, plan);
        return plan;
    }

  private:
    Mutex mutex_;
    std::map<int, fftwf_plan> plans_ GUARDED_BY(mutex_);
};

Plans& plans() {
    static Immortal<Plans> instance;  // any thread may ask for a spectrum
    return *instance;
}

int32_t energy(double magnitude, double reference) {
    if (magnitude <= 0) return 0;
    const double db = 20 * std::log10(magnitude / reference);
    const double value = std::round(kFullScaleEnergy * (db - kFloorDb) / -kFloorDb);
    return static_cast<int32_t>(std::clamp(value, 0.0, 255.0));
}

}  // namespace

void spectrumEnergy(int32_t n, int32_t* pairs) {
    if (!pairs || n < 2 || n > kMaxPoints) return;
    const fftwf_plan plan = plans().forSize(n);
    if (!plan) return;
    const auto size = static_cast<size_t>(n);
    std::vector<float> window(size), in(size);
    std::vector<std::complex<float>> out(size / 2 + 1);
    for (size_t i = 0; i < size; ++i)
        window[i] = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / size));
    // A full-scale sine exactly on a bin: amplitude * n / 2, halved by the window.
    const double reference = kFullScale * n / 4;
    for (size_t channel = 0; channel < 2; ++channel) {
        for (size_t i = 0; i < size; ++i)
            in[i] = static_cast<float>(pairs[2 * i + channel]) * window[i];
        fftwf_execute_dft_r2c(plan, in.data(), reinterpret_cast<fftwf_complex*>(out.data()));
        for (size_t k = 0; k < size; ++k) {
            const size_t bin = k <= size / 2 ? k : size - k;
            pairs[2 * k + channel] = energy(std::abs(out[bin]), reference);
        }
    }
}

}  // namespace sv::dsp
