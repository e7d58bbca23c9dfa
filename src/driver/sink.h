#pragma once
// The byte sinks live in support/, below every layer that writes; this name stays for the
// code that still includes it from here.

#include "support/text_sink.h"
