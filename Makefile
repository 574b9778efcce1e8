# Wraps the CMake build: `make run` starts the system, `make test` runs every test.
BUILD   ?= build
ASAN    ?= build-asan
RELEASE ?= build-release
FUZZ    ?= build-fuzz
JOBS    ?= $(shell nproc)
PREFIX  ?= /usr/local

.PHONY: all setup build run test test-collect test-asan test-release fuzz fuzz-compiler bench install clean

all: build

# Installs missing Debian packages (cmake, g++, GoogleTest) on first use.
setup:
	@sh tools/setup-debian

$(BUILD)/CMakeCache.txt: | setup
	cmake -S . -B $(BUILD)

build: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	ORV=$(CURDIR)/$(BUILD)/lib $(BUILD)/orvc

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE collect_every

# The machine's cases with the stack collector run at every check of the global stack.
test-collect: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -L collect_every

$(ASAN)/CMakeCache.txt: | setup
	cmake -S . -B $(ASAN) -DORV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug

test-asan: setup $(ASAN)/CMakeCache.txt
	cmake --build $(ASAN) -j $(JOBS)
	ctest --test-dir $(ASAN) --output-on-failure -j $(JOBS) -LE collect_every

# The optimiser of a release build must not change what the tests see.
$(RELEASE)/CMakeCache.txt: | setup
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release

test-release: setup $(RELEASE)/CMakeCache.txt
	cmake --build $(RELEASE) -j $(JOBS)
	ctest --test-dir $(RELEASE) --output-on-failure -j $(JOBS) -LE collect_every

# The reader's fuzzer, built with clang in its own directory; runs FUZZ_SECONDS on
# FUZZ_JOBS workers. New inputs collect in $(FUZZ)/corpus, findings in $(FUZZ)/findings.
FUZZ_SECONDS ?= 600
FUZZ_JOBS    ?= $(JOBS)
FUZZ_FLAGS   ?=

$(FUZZ)/CMakeCache.txt:
	@sh tools/setup-debian fuzz
	cmake -S . -B $(FUZZ) -DORV_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

fuzz: $(FUZZ)/CMakeCache.txt
	cmake --build $(FUZZ) -j $(JOBS) --target reader_fuzz fuzz_seeds
	mkdir -p $(FUZZ)/corpus $(FUZZ)/findings
	$(FUZZ)/tests/fuzz/reader_fuzz -fork=$(FUZZ_JOBS) -max_total_time=$(FUZZ_SECONDS) \
	  -timeout=10 -max_len=16384 -dict=$(CURDIR)/tests/fuzz/reader.dict \
	  -artifact_prefix=$(FUZZ)/findings/ $(FUZZ_FLAGS) $(FUZZ)/corpus $(FUZZ)/seeds

# Random programs run consulted and compiled for FUZZ_SECONDS with fresh seeds, on
# FUZZ_JOBS processes; each differing program is shrunk and kept in $(FUZZ_COMPILER)/findings.
FUZZ_COMPILER ?= build-fuzz-compiler
DIFFTEST_FLAGS ?=

fuzz-compiler: build
	mkdir -p $(FUZZ_COMPILER)/findings
	ORV=$(CURDIR)/$(BUILD)/lib LC_ALL=C python3 tests/compiler/difftest $(BUILD)/orvc \
	  --seconds $(FUZZ_SECONDS) --jobs $(FUZZ_JOBS) --findings $(FUZZ_COMPILER)/findings \
	  $(DIFFTEST_FLAGS)

bench: build
	cmake --build $(BUILD) --target bench

# orvc into PREFIX/bin, the library directory into PREFIX/lib/orv (cmake
# -DORV_LIBRARY_DIR=... chooses another), the engine library and its headers into
# PREFIX/lib and PREFIX/include/orv; under DESTDIR when it is given. The build is
# configured for PREFIX first, since the engine names its library directory.
install: setup $(BUILD)/CMakeCache.txt
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(BUILD) -j $(JOBS)
	DESTDIR='$(DESTDIR)' cmake --install $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN) $(RELEASE) $(FUZZ) $(FUZZ_COMPILER)
