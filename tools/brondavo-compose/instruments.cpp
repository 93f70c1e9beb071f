/*
 * Turns a floating-point signal into a tuned 16-bit instrument, and gathers the whole set for the
 * module. The builders return finished instruments, and the mix level is written over each
 * sample's volume only once they are in the list.
 */
#include "tools/brondavo-compose/instruments.h"

#include "tools/brondavo-compose/dsp.h"

XmInstrument sampled_instrument(const char* name, const std::vector<double>& signal, double peak,
                                double tone_hz, std::uint32_t loop_start, std::uint32_t loop_length,
                                std::uint8_t panning)
{
    XmInstrument instrument;
    instrument.name = name;
    instrument.sample.name = name;
    instrument.sample.data = quantise(signal, peak);
    instrument.sample.loop_start = loop_start;
    instrument.sample.loop_length = loop_length;
    instrument.sample.panning = panning;
    const Tuning tuning = tuning_for(tone_hz);
    instrument.sample.relative_note = static_cast<std::int8_t>(tuning.relative_note);
    instrument.sample.finetune = static_cast<std::int8_t>(tuning.finetune);
    return instrument;
}

std::vector<XmInstrument> make_instruments()
{
    // The order must match the Instrument enum, because patterns refer to instruments by number
    // and the loop below pairs all[i] with instrument_mix[i + 1]: the kick at index 0 takes entry
    // 1, 54.
    std::vector<XmInstrument> all = {make_kick(),  make_snare(), make_closed_hat(), make_open_hat(),
                                     make_crash(), make_swell(), make_bass(),       make_pad(),
                                     make_lead(),  make_pluck(), make_bell()};
    // Notes always carry a volume, which overrides a sample's own; the
    // sample volumes only matter to someone auditioning the instruments.
    for (std::size_t i = 0; i < all.size(); ++i) all[i].sample.volume = instrument_mix[i + 1];
    return all;
}
