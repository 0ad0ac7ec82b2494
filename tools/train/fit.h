// Fits the pattern tables to labelled samples, stage by stage, by least squares: stochastic
// gradient descent, one sample at a time.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "pattern_eval.h"
#include "samples.h"

struct fit_options {
    int epochs = 30;
    double rate = 0.25;   // the share of a sample's error that its step takes away
    uint64_t seed = 1;    // the order of the samples in each epoch
    double decay = 0.01;  // the share of every table entry's value lost at each epoch's end
    int held_out = 20;    // every held_out-th game is kept out of the fit and measures it
    int shared = 2;       // a stage also learns from positions this many plies beyond its own
    int jobs = 1;         // stages fitted at once; the weights do not depend on it
};

struct stage_report {
    long trained = 0;     // samples the stage learned from, its neighbours' shared ones included
    long held = 0;        // held-out samples of the stage's own plies
    double rms_zero = 0;  // the held-out root mean square error of the value 0, in discs
    double rms = 0;       // of the fitted weights as the evaluator reads them (int16)
    double mean_abs = 0;
};

// Replaces `w` with the fitted weights; the report has one entry a stage.
void fit(const std::vector<sample>& samples, const fit_options& o, pattern::weight_set& w,
         std::vector<stage_report>& report, FILE* progress);

// The held-out error of the weights on the samples of games that `fit` keeps out.
void measure(const std::vector<sample>& samples, int held_out, const pattern::weight_set& w,
             std::vector<stage_report>& report);

void print_report(FILE* out, const std::vector<stage_report>& report);
