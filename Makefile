# Wraps the CMake build: `make run` starts the system, `make test` runs every test.
BUILD   ?= build
ASAN    ?= build-asan
RELEASE ?= build-release
JOBS    ?= $(shell nproc)
PREFIX  ?= /usr/local

.PHONY: all setup build run test test-asan test-release bench install clean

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
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

$(ASAN)/CMakeCache.txt: | setup
	cmake -S . -B $(ASAN) -DORV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug

test-asan: setup $(ASAN)/CMakeCache.txt
	cmake --build $(ASAN) -j $(JOBS)
	ctest --test-dir $(ASAN) --output-on-failure -j $(JOBS)

# The optimiser of a release build must not change what the tests see.
$(RELEASE)/CMakeCache.txt: | setup
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release

test-release: setup $(RELEASE)/CMakeCache.txt
	cmake --build $(RELEASE) -j $(JOBS)
	ctest --test-dir $(RELEASE) --output-on-failure -j $(JOBS)

bench: build
	cmake --build $(BUILD) --target bench

# orvc into PREFIX/bin, prolog.boot into the library directory (cmake -DORV_LIBRARY_DIR=...).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(ASAN) $(RELEASE)
