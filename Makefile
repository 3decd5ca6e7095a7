BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure build run test bench fuzz clean

all: build

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/Tarnwick.app/Contents/MacOS/Tarnwick

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

bench: build
	cmake --build $(BUILD_DIR) --target benchmarks -j $(JOBS)
	@set -e; for b in $(BUILD_DIR)/bench/*; do if [ -x "$$b" ] && [ -f "$$b" ]; then "$$b"; fi; done

# Fuzzes each parser of repository data, 60 s each unless FUZZ_SECONDS says
# otherwise (fuzz/run lists the other settings); its own clang build in
# build-fuzz/. `make test` only builds the targets and replays their seeds.
fuzz:
	scripts/install-deps --fuzz
	JOBS=$(JOBS) fuzz/run

clean:
	rm -rf $(BUILD_DIR)
