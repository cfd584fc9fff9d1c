# A thin front to the CMake presets.
VST3_DIR ?= $(HOME)/.vst3
SOURCES = $(shell find src tests $(wildcard bench fuzz) -name '*.cpp' -o -name '*.h')

.PHONY: all run test bench fuzz sanitize windows test-windows install format check-format clean

all: build/linux/build.ninja
	cmake --build --preset linux --target products

run: all
	build/linux/Ostralune

test: build/linux/build.ninja
	scripts/install-packages test
	cmake --build --preset linux
	scripts/with-display scripts/with-sound-server ctest --preset linux --parallel $$(nproc)

bench: build/linux/build.ninja
	cmake --build --preset linux --target bench
	build/linux/bench/bench

# Builds the fuzz targets and runs each for FUZZ_SECONDS (see scripts/fuzz).
fuzz:
	scripts/install-packages build ci
	cmake --preset fuzz
	cmake --build --preset fuzz --target fuzzers
	scripts/fuzz

# The tests that each sanitizer checks (see scripts/sanitize).
sanitize:
	scripts/sanitize

windows: build/windows/build.ninja
	cmake --build --preset windows --target products

test-windows: build/windows/build.ninja
	scripts/install-packages test ci
	cmake --build --preset windows
	scripts/with-display scripts/with-sound-server scripts/test-windows

install: all
	mkdir -p "$(VST3_DIR)"
	cp -r --remove-destination build/linux/Ostralune.vst3 "$(VST3_DIR)/"

format:
	@clang-format -i $(SOURCES)

check-format:
	@clang-format --dry-run --Werror $(SOURCES)

clean:
	rm -rf build

build/linux/build.ninja: scripts/packages.txt
	scripts/install-packages build
	cmake --preset linux

build/windows/build.ninja: scripts/packages.txt
	scripts/install-packages build windows
	cmake --preset windows
