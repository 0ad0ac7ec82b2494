#include "fit.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace {

using namespace pattern;

constexpr int IMAGES = 8;
constexpr int FEATURES = PATTERN_TYPES * IMAGES + 2;  // lookups a sample, the constant aside

// The tables a position looks up, as offsets into a stage's weights. Every image of a
// pattern is looked up in its type's one table, so the images learn together.
struct image_lists {
    uint8_t square[PATTERN_TYPES][IMAGES][MAX_PATTERN_SQUARES];
    image_lists() {
        for (int t = 0; t < PATTERN_TYPES; t++)
            for (int g = 0; g < IMAGES; g++)
                for (int k = 0; k < PATTERNS[t].squares; k++)
                    square[t][g][k] =
                        static_cast<uint8_t>(transform_square(g, PATTERNS[t].square[k]));
    }
};

void features_of(const image_lists& lists, const sample& s, uint32_t* f) {
    for (int t = 0; t < PATTERN_TYPES; t++) {
        const uint32_t base = static_cast<uint32_t>(feature_offset(t));
        for (int g = 0; g < IMAGES; g++)
            *f++ = base + static_cast<uint32_t>(pattern_index(lists.square[t][g],
                                                              PATTERNS[t].squares, s.own, s.other));
    }
    int own = std::min(__builtin_popcountll(legal_moves(s.own, s.other)), MOBILITY_SIZE - 1);
    int other = std::min(__builtin_popcountll(legal_moves(s.other, s.own)), MOBILITY_SIZE - 1);
    *f++ = static_cast<uint32_t>(feature_offset(OWN_MOBILITY)) + static_cast<uint32_t>(own);
    *f++ = static_cast<uint32_t>(feature_offset(OTHER_MOBILITY)) + static_cast<uint32_t>(other);
}

int plies_of(const sample& s) { return __builtin_popcountll(s.own | s.other) - 4; }
bool held_out_game(const sample& s, int every) { return every > 0 && s.game % every == 0; }

// One stage: its own plies and `shared` beyond on either side, the constant first.
void fit_stage(int stage, const std::vector<sample>& samples, const fit_options& o, int16_t* out,
               long& trained) {
    const int lo = 4 * stage - o.shared;
    const int hi = (stage == STAGES - 1 ? 60 : 4 * stage + 3) + o.shared;
    std::vector<uint32_t> feats;
    std::vector<float> target, inverse_norm;
    const image_lists lists;
    double sum = 0;
    for (const sample& s : samples) {
        int p = plies_of(s);
        if (p < lo || p > hi || held_out_game(s, o.held_out)) continue;
        feats.resize(feats.size() + FEATURES);
        uint32_t* f = feats.data() + feats.size() - FEATURES;
        features_of(lists, s, f);
        // The squared length of the sample's vector of entries: an entry looked up c times
        // (an empty edge is, by all its images) counts c * c.
        uint32_t sorted[FEATURES];
        std::copy(f, f + FEATURES, sorted);
        std::sort(sorted, sorted + FEATURES);
        int norm = 1;
        for (int k = 0, run = 1; k < FEATURES; k++, run++)
            if (k + 1 == FEATURES || sorted[k + 1] != sorted[k]) norm += run * run, run = 0;
        inverse_norm.push_back(1.0f / static_cast<float>(norm));
        target.push_back(s.label);
        sum += s.label;
    }
    const size_t n = target.size();
    trained = static_cast<long>(n);
    const size_t size = stage_weights();
    std::vector<float> w(size, 0.0f);
    if (n == 0) {
        std::fill(out, out + size, int16_t{0});
        return;
    }
    w[0] = static_cast<float>(sum / static_cast<double>(n));
    std::vector<uint32_t> order(n);
    for (size_t k = 0; k < n; k++) order[k] = static_cast<uint32_t>(k);
    rng r(o.seed * 1000003 + static_cast<uint64_t>(stage));
    for (int epoch = 0; epoch < o.epochs; epoch++) {
        for (size_t k = n - 1; k > 0; k--)
            std::swap(order[k], order[r.below(static_cast<uint32_t>(k + 1))]);
        // Each sample takes `rate` of its error away, shared by its lookups (normalised least
        // mean squares), so a table entry seen once moves little and one seen often learns;
        // the rate falls to a tenth over the epochs.
        const float rate =
            static_cast<float>(o.rate * (1.0 - 0.9 * epoch / std::max(1, o.epochs - 1)));
        for (size_t q = 0; q < n; q++) {
            const uint32_t* f = feats.data() + static_cast<size_t>(order[q]) * FEATURES;
            float pred = w[0];
            for (int k = 0; k < FEATURES; k++) pred += w[f[k]];
            const float delta = rate * inverse_norm[order[q]] * (pred - target[order[q]]);
            w[0] -= delta;
            for (int k = 0; k < FEATURES; k++) w[f[k]] -= delta;
        }
        // Ridge: every table entry shrinks a little each epoch, so one that only a few
        // positions have seen keeps little of what it learned from them.
        const float keep = static_cast<float>(1.0 - o.decay);
        for (size_t i = 1; i < size; i++) w[i] *= keep;
    }
    for (size_t i = 0; i < size; i++) {
        double q = std::nearbyint(static_cast<double>(w[i]) * SCALE);
        out[i] = static_cast<int16_t>(std::clamp(q, -32767.0, 32767.0));
    }
}

}  // namespace

void fit(const std::vector<sample>& samples, const fit_options& o, weight_set& w,
         std::vector<stage_report>& report, FILE* progress) {
    report.assign(STAGES, stage_report());
    std::vector<long> trained(STAGES, 0);
    const int jobs = std::max(1, std::min(o.jobs, STAGES));
    // Stages are independent; each thread takes every jobs-th one.
    std::vector<std::thread> threads;
    for (int j = 0; j < jobs; j++)
        threads.emplace_back([&, j] {
            for (int s = j; s < STAGES; s += jobs) {
                fit_stage(s, samples, o, w.stage(s), trained[s]);
                if (progress != nullptr) std::fprintf(progress, "fit: stage %d done\n", s);
            }
        });
    for (std::thread& t : threads) t.join();
    measure(samples, o.held_out, w, report);
    for (int s = 0; s < STAGES; s++) report[s].trained = trained[s];
}

void measure(const std::vector<sample>& samples, int held_out, const weight_set& w,
             std::vector<stage_report>& report) {
    report.resize(STAGES);
    const evaluator e(w);
    std::vector<double> sq(STAGES, 0), zero(STAGES, 0), ab(STAGES, 0);
    for (auto& r : report) r.held = 0;
    for (const sample& s : samples) {
        if (!held_out_game(s, held_out)) continue;
        const int st = stage_of(plies_of(s) + 4);
        const double d = e.evaluate(s.own, s.other) / static_cast<double>(SCALE) - s.label;
        sq[st] += d * d;
        ab[st] += std::fabs(d);
        zero[st] += static_cast<double>(s.label) * s.label;
        report[st].held++;
    }
    for (int s = 0; s < STAGES; s++) {
        const double n = static_cast<double>(std::max(1L, report[s].held));
        report[s].rms = std::sqrt(sq[s] / n);
        report[s].rms_zero = std::sqrt(zero[s] / n);
        report[s].mean_abs = ab[s] / n;
    }
}

void print_report(FILE* out, const std::vector<stage_report>& report) {
    std::fprintf(out, "stage discs  trained  held-out  error-of-0  rms-error  mean-abs\n");
    for (int s = 0; s < static_cast<int>(report.size()); s++) {
        const stage_report& r = report[s];
        const int lo = 4 + 4 * s, hi = s == STAGES - 1 ? 64 : lo + 3;
        std::fprintf(out, "%5d %2d-%2d %8ld %9ld %11.2f %10.2f %9.2f\n", s, lo, hi, r.trained,
                     r.held, r.rms_zero, r.rms, r.mean_abs);
    }
}
