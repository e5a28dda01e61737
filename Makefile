# Thin front to CMake: `make play` starts a local game, `make test` runs every test.
PACKAGES := cmake g++ make pkg-config googletest libgtest-dev libgmock-dev libbenchmark-dev \
            libvterm-dev libtelnet-dev faketime clang-format lrzsz chromium clang libclang-rt-dev \
            libssl-dev binkd groff-base dpkg-dev strace
PRESET ?= default
BUILD_DIR := build
ifeq ($(PRESET),ci)
BUILD_DIR := build-ci
endif
ifeq ($(PRESET),asan)
BUILD_DIR := build-asan
endif
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Seconds each fuzz target runs under `make fuzz`.
FUZZ_SECONDS ?= 60

.PHONY: all deps build play test install package bench compare fuzz soak format format-check clean

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing || exit 1; \
	  else \
	    echo "Missing packages. Run:"; echo "  sudo apt-get install -y$$missing"; exit 1; \
	  fi; \
	fi

build: deps
	@cmake --preset $(PRESET) >/dev/null
	@env -u MAKEFLAGS -u MAKELEVEL cmake --build $(BUILD_DIR) -j $(JOBS)

# Only the programs (the door and the sysop's tool): a first game should not wait for the
# test suites to compile.
play: deps
	@cmake --preset $(PRESET) >/dev/null
	@env -u MAKEFLAGS -u MAKELEVEL cmake --build $(BUILD_DIR) -j $(JOBS) --target noctra noctra-sysop
	@sh tools/prepare_play.sh $(BUILD_DIR)
	@cd $(BUILD_DIR)/play && ../noctra -N1

test: build
	@bash tools/check_layers.sh
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# Installs under CMAKE_INSTALL_PREFIX (/usr/local unless configured otherwise, or PREFIX
# given here), below DESTDIR when that is set: make install PREFIX=/usr DESTDIR=/tmp/root
PREFIX ?=
install: deps
	@cmake --preset $(PRESET) >/dev/null
	@env -u MAKEFLAGS -u MAKELEVEL cmake --build $(BUILD_DIR) -j $(JOBS) --target noctra noctra-sysop man_pages
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) $(if $(PREFIX),--prefix "$(PREFIX)")

# The Debian package, noctra_<version>_<arch>.deb, in the build directory.
package: deps
	@cmake --preset $(PRESET) >/dev/null
	@env -u MAKEFLAGS -u MAKELEVEL cmake --build $(BUILD_DIR) -j $(JOBS) --target noctra noctra-sysop man_pages
	@cd $(BUILD_DIR) && cpack -G DEB

bench: deps
	@cmake --preset bench >/dev/null
	@cmake --build build-bench -j $(JOBS) --target noctra_bench
	@./build-bench/noctra_bench

# Whole-process figures beside the machine's own tools (bench/compare.sh).
compare: deps
	@cmake --preset bench >/dev/null
	@cmake --build build-bench -j $(JOBS) --target noctra noctra_render
	@sh bench/compare.sh build-bench

# SOAK_NODES copies of the door on one game directory for SOAK_SECONDS, with kills.
SOAK_SECONDS ?= 600
SOAK_NODES ?= 16
soak: build
	@SOAK_SECONDS=$(SOAK_SECONDS) SOAK_NODES=$(SOAK_NODES) ./$(BUILD_DIR)/noctra_soak

# The fuzz targets built with clang and libFuzzer, each run for FUZZ_SECONDS; what they
# find lands in build-fuzz/crashes/.
fuzz: deps
	@cmake --preset fuzz >/dev/null
	@env -u MAKEFLAGS -u MAKELEVEL cmake --build build-fuzz -j $(JOBS) --target fuzz_targets
	@bash tools/run_fuzz.sh build-fuzz $(FUZZ_SECONDS)

SOURCES = $(shell git ls-files '*.cpp' '*.h')

format:
	@clang-format -i $(SOURCES)

format-check:
	@clang-format --dry-run --Werror $(SOURCES)

clean:
	rm -rf build build-ci build-asan build-bench build-fuzz
