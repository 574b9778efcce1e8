# Wraps the CMake build: `make run` starts the system, `make test` runs every test.
BUILD   ?= build
ASAN    ?= build-asan
JOBS    ?= $(shell nproc)
PREFIX  ?= /usr/local

.PHONY: all setup build run test test-asan bench install clean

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

bench: build
	cmake --build $(BUILD) --target bench

# orvc into PREFIX/bin, prolog.boot into the library directory (cmake -DORV_LIBRARY_DIR=...).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(ASAN)
