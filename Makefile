# Wraps CMake. `make` builds build/quib (release); `make test` builds
# everything with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ and runs every test; `make fuzz` runs the fuzz targets;
# `make demo` runs quib on the bundled sample, converts it to build/sample.idml and
# shows the package: its parts and the text of its story.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps quib test fuzz demo bench sample clean

all: quib

# The hash of quib's tables is SipHash from Debian's libhighwayhash-dev,
# installed here when it is missing and this is root (as .ci/run installs jing).
HIGHWAYHASH_HEADER ?= /usr/include/highwayhash/sip_hash.h

deps:
	@if [ ! -f $(HIGHWAYHASH_HEADER) ]; then \
	  if [ "$$(id -u)" = 0 ]; then apt-get update && apt-get install -y libhighwayhash-dev; \
	  else echo "quib needs libhighwayhash-dev: apt-get install -y libhighwayhash-dev (as root)" >&2; exit 1; fi; \
	fi

quib: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUIB_TESTS=OFF
	cmake --build build -j $(JOBS) --target quib

# -O1 -g1 halves the sanitizer build's compile time and keeps usable traces.
ASAN_CONFIGURE = cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DQUIB_SANITIZE=ON -DQUIB_TESTS=ON

test: deps
	$(ASAN_CONFIGURE)
	cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)

# Runs every fuzz target for FUZZ_SECONDS (two at a time) on seeds from the corpus.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = $(patsubst fuzz/%.cpp,build-asan/fuzz/%,$(wildcard fuzz/*_fuzz.cpp))

fuzz: deps
	$(ASAN_CONFIGURE)
	cmake --build build-asan -j $(JOBS) --target fuzz_targets
	python3 fuzz/run_fuzz.py --seconds $(FUZZ_SECONDS) build-asan $(FUZZ_TARGETS)

demo: quib
	./build/quib info examples/sample.indd
	./build/quib xmp examples/sample.indd; echo
	./build/quib convert examples/sample.indd build/sample.idml
	python3 -m zipfile -l build/sample.idml
	python3 tools/story_text.py build/sample.idml

bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUIB_TESTS=OFF -DQUIB_BENCH=ON
	cmake --build build-bench -j $(JOBS)

# Regenerates the bundled sample with the test fixture builder.
sample: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUIB_TESTS=ON
	cmake --build build -j $(JOBS) --target make_sample
	./build/tests/make_sample examples/sample.indd

clean:
	rm -rf build build-asan build-bench
