"""The parts of scripts/release: what it names, refuses, packs, writes and proves."""
