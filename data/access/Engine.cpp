#include "Engine.h"

#include <atomic>

namespace {
std::atomic<quint64> engineSerials{0};
}

Engine::Engine() : serial_(++engineSerials) {}

Engine::~Engine() = default;
