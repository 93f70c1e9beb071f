// The module's instruments, each synthesized from nothing: drums from noise
// and swept sines, tonal instruments from band-limited additive waves whose
// loops hold a whole number of every partial's cycles, so they loop cleanly.
#pragma once

#include "tools/brondavo-compose/xm_file.h"

// Instrument numbers as the patterns use them (1-based, as in the file).
enum Instrument : std::uint8_t {
    ins_kick = 1,
    ins_snare,
    ins_closed_hat,
    ins_open_hat,
    ins_crash,
    ins_swell,  // the crash reversed: a rise into a section
    ins_bass,
    ins_pad,
    ins_lead,
    ins_pluck,
    ins_bell,
    instrument_count = ins_bell
};

// The mix: every sample peaks near full scale, so these levels (out of 64)
// set the balance; the score's volumes are scaled by them. The pads'
// sustained saws would bury the rest at the drums' level.
constexpr std::uint8_t instrument_mix[instrument_count + 1] = {0, 54, 54, 54, 54, 41, 41, 48, 27, 48, 48, 48};

XmInstrument make_kick();
XmInstrument make_snare();
XmInstrument make_closed_hat();
XmInstrument make_open_hat();
XmInstrument make_crash();
XmInstrument make_swell();
XmInstrument make_bass();
XmInstrument make_pad();
XmInstrument make_lead();
XmInstrument make_pluck();
XmInstrument make_bell();

// One sample as an instrument: the signal scaled to `peak` and tuned so
// that C-4 sounds at 261.63 Hz for a tone of tone_hz; looped over
// loop_length frames from loop_start unless loop_length is 0.
XmInstrument sampled_instrument(const char* name, const std::vector<double>& signal, double peak,
                                double tone_hz, std::uint32_t loop_start, std::uint32_t loop_length,
                                std::uint8_t panning);

// All of them, in instrument-number order.
std::vector<XmInstrument> make_instruments();
