// The 12-band equaliser: RBJ peaking biquads in double precision, one per
// band in use, after the preamplifier. Each bell is as wide as the distance
// to its neighbours (the bands are not evenly spaced), and because
// neighbouring bells overlap, the filters' own gains are solved (a few Newton
// steps on the decibel response) so that the response at each used band's
// centre is that band's slider gain. A flat setting designs no filter at all,
// so the samples pass bit-exact. Filters keep their state across changes of
// setting; when filters come or go, all start again from rest.
#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <tuple>
#include <utility>

#include "platform/immortal.h"
#include "svdsp/internal.h"

namespace sv::dsp {

const std::array<double, SV_EQ_BANDS> kBandCentres = {40,   100,  200,  500,  1000,  2000,
                                                      3000, 4000, 6000, 8000, 12000, 16000};

namespace {

constexpr double kGainLimitDb = 30.0;    // what a band or the preamp may ask for
constexpr double kFilterLimitDb = 42.0;  // what a solved filter may take
constexpr double kHighestBand = 0.45;    // of the sample rate

// Bell width in octaves: the mean distance to the neighbouring bands.
double bandQ(size_t band) {
    const auto octaves = [](size_t a, size_t b) {
        return std::log2(kBandCentres[b] / kBandCentres[a]);
    };
    const size_t last = SV_EQ_BANDS - 1;
    const double below = band > 0 ? octaves(band - 1, band) : octaves(0, 1);
    const double above = band < last ? octaves(band, band + 1) : octaves(last - 1, last);
    const double width = std::exp2((below + above) / 2);
    return std::sqrt(width) / (width - 1);
}

Biquad peaking(double centre, double q, double gainDb, int rate) {
    const double a = std::pow(10.0, gainDb / 40);
    const double w0 = 2 * std::numbers::pi * centre / rate;
    const double alpha = std::sin(w0) / (2 * q);
    const double cosw = std::cos(w0);
    const double a0 = 1 + alpha / a;
    return {(1 + alpha * a) / a0, -2 * cosw / a0, (1 - alpha * a) / a0, -2 * cosw / a0,
            (1 - alpha / a) / a0};
}

double magnitude(const Biquad& f, double frequency, int rate) {
    const std::complex<double> z1 = std::polar(1.0, -2 * std::numbers::pi * frequency / rate);
    const std::complex<double> z2 = z1 * z1;
    return std::abs((f.b0 + f.b1 * z1 + f.b2 * z2) / (1.0 + f.a1 * z1 + f.a2 * z2));
}

double toDb(double gain) {
    return 20 * std::log10(gain);
}

double sanitisedGainDb(float gain) {
    if (!std::isfinite(gain) || gain <= 0) return gain > 0 ? kGainLimitDb : -kGainLimitDb;
    return std::clamp(toDb(gain), -kGainLimitDb, kGainLimitDb);
}

struct Band {
    size_t index;
    double q;
    double targetDb;
    double filterDb;
};

double bandDb(const Band& band, double gainDb, double frequency, int rate) {
    return toDb(
        magnitude(peaking(kBandCentres[band.index], band.q, gainDb, rate), frequency, rate));
}

// Solves a x = b in place (n at most 12) by Gaussian elimination with pivoting.
std::vector<double> solve(std::vector<std::vector<double>> a, std::vector<double> b) {
    const size_t n = b.size();
    for (size_t col = 0; col < n; ++col) {
        size_t pivot = col;
        for (size_t r = col + 1; r < n; ++r)
            if (std::abs(a[r][col]) > std::abs(a[pivot][col])) pivot = r;
        std::swap(a[col], a[pivot]);
        std::swap(b[col], b[pivot]);
        if (std::abs(a[col][col]) < 1e-12) return std::vector<double>(n, 0.0);
        for (size_t r = col + 1; r < n; ++r) {
            const double factor = a[r][col] / a[col][col];
            for (size_t c = col; c < n; ++c) a[r][c] -= factor * a[col][c];
            b[r] -= factor * b[col];
        }
    }
    std::vector<double> x(n);
    for (size_t i = n; i-- > 0;) {
        double sum = b[i];
        for (size_t c = i + 1; c < n; ++c) sum -= a[i][c] * x[c];
        x[i] = sum / a[i][i];
    }
    return x;
}

// Newton steps on the filters' gains: the response in decibels at a centre
// is the sum of every filter's, each depending on its own gain only.
void matchCentres(std::vector<Band>& bands, int rate) {
    const size_t n = bands.size();
    constexpr double step = 0.01;
    for (int iteration = 0; iteration < 8; ++iteration) {
        std::vector<double> residual(n);
        double worst = 0;
        for (size_t j = 0; j < n; ++j) {
            double response = 0;
            for (const Band& b : bands)
                response += bandDb(b, b.filterDb, kBandCentres[bands[j].index], rate);
            residual[j] = bands[j].targetDb - response;
            worst = std::max(worst, std::abs(residual[j]));
        }
        if (worst < 1e-3) return;
        std::vector<std::vector<double>> jacobian(n, std::vector<double>(n));
        for (size_t j = 0; j < n; ++j)
            for (size_t i = 0; i < n; ++i) {
                const double f = kBandCentres[bands[j].index];
                jacobian[j][i] = (bandDb(bands[i], bands[i].filterDb + step, f, rate) -
                                  bandDb(bands[i], bands[i].filterDb - step, f, rate)) /
                                 (2 * step);
            }
        const std::vector<double> delta = solve(jacobian, residual);
        for (size_t i = 0; i < n; ++i)
            bands[i].filterDb =
                std::clamp(bands[i].filterDb + delta[i], -kFilterLimitDb, kFilterLimitDb);
    }
}

}  // namespace

dspDataRec defaultEqualizer(int filterSize) {
    dspDataRec data{};
    data.enabled = 0;
    data.preamp = 1.0f;
    for (int i = 0; i < SV_EQ_BANDS; ++i) {
        data.gains[i] = 1.0f;
        data.bandSwitch[i] = 0;
    }
    data.coreLength = filterSize / 4;
    return data;
}

EqDesign designEqualizer(const dspDataRec& data, int rate) {
    EqDesign design;
    if (data.enabled == 0) return design;
    const double preampDb = std::isfinite(data.preamp) && data.preamp >= 0
                                ? std::min(toDb(data.preamp), kGainLimitDb)
                                : 0.0;
    design.preamp = std::pow(10.0, preampDb / 20);
    std::vector<Band> bands;
    for (size_t i = 0; i < SV_EQ_BANDS; ++i) {
        if (data.bandSwitch[i] != 0 || kBandCentres[i] >= kHighestBand * rate) continue;
        const double target = sanitisedGainDb(data.gains[i]);
        bands.push_back({i, bandQ(i), target, target});
    }
    const bool anyBoost =
        std::any_of(bands.begin(), bands.end(), [](const Band& b) { return b.targetDb != 0; });
    if (anyBoost) matchCentres(bands, rate);
    for (const Band& band : bands)
        if (band.filterDb != 0)
            design.sections.push_back(
                peaking(kBandCentres[band.index], band.q, band.filterDb, rate));
    design.bypass = design.sections.empty() && design.preamp == 1.0;
    return design;
}

double eqResponse(const EqDesign& design, double frequency, int rate) {
    if (design.bypass) return 1.0;
    frequency = std::clamp(frequency, 0.0, 0.4999 * rate);
    double gain = design.preamp;
    for (const Biquad& section : design.sections) gain *= magnitude(section, frequency, rate);
    return gain;
}

void EqProcessor::setDesign(EqDesign design, int channels) {
    const bool sameShape =
        channels == channels_ && design.sections.size() == design_.sections.size();
    design_ = std::move(design);
    channels_ = channels;
    if (!sameShape) state_.assign(design_.sections.size() * static_cast<size_t>(channels), {0, 0});
}

void EqProcessor::process(std::span<double> samples) {
    if (design_.bypass) return;
    runBiquads(design_.sections, state_, samples, static_cast<size_t>(channels_), design_.preamp);
}

void EqSettings::set(const dspDataRec& data) {
    MutexLock lock(mutex_);
    data_ = data;
    ++generation_;
}

dspDataRec EqSettings::get() const {
    MutexLock lock(mutex_);
    return data_ ? *data_ : defaultEqualizer(defaultParams().filterSize);
}

uint64_t EqSettings::generation() const {
    MutexLock lock(mutex_);
    return generation_;
}

EqSettings& equalizerSettings() {
    static Immortal<EqSettings> settings;  // the output thread reads it
    return *settings;
}

}  // namespace sv::dsp
