// engine/audio/synth/synth.h — one include for the sound-synthesis toolkit (see README.md).
#pragma once

#include "engine/audio/synth/biquad.h"
#include "engine/audio/synth/buffer.h"
#include "engine/audio/synth/envelope.h"
#include "engine/audio/synth/formant.h"
#include "engine/audio/synth/noise.h"
#include "engine/audio/synth/oscillator.h"
#include "engine/audio/synth/radio.h"
#include "engine/audio/synth/reverb.h"
#include "engine/audio/synth/rng.h"
