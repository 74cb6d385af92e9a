# The commands of the README: `make run` and `make test`, and `make install` and `make package`.
# Each installs what is missing, configures and builds into $(BUILD); nothing else is needed.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
WERROR ?= OFF
SANITIZE ?= OFF
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# Where `make install` puts the program (as `cmake --install` does: /usr/local unless told otherwise).
PREFIX ?= /usr/local

.PHONY: all deps configure build run test bench format clean install package check-package

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DQUORLAN_WERROR=$(WERROR) -DQUORLAN_SANITIZE=$(SANITIZE) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS) -- --no-print-directory

run: build
	@bash scripts/run.sh $(BUILD)/bin/quorlan

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen cmake --build . --target run_benchmarks

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

package: build
	@cd $(BUILD) && cpack -G DEB

check-package:
	@BUILD=$(BUILD) bash scripts/check-package.sh

format:
	@cmake --build $(BUILD) --target format

clean:
	@rm -rf $(BUILD)
