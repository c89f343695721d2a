# Two commands do everything on a fresh Debian 12 machine: `make run` and `make test`.
BUILD     ?= build
ASAN_DIR  ?= build-asan
FUZZ_DIR  ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS      ?= $(shell nproc)
CMAKE_ARGS ?=
# Warnings are errors in every build the Makefile makes: the code is clean and CI keeps it so.
WERROR    ?= ON
# How many times `make test` runs each test, stopping at its first failure: CI runs it more than
# once so that a test that fails only now and then shows up before it lands.
REPEAT    ?= 1
# The order of `make test-shuffled`: a new one each run, printed; SEED=n repeats that order.
ifndef SEED
SEED := $(shell shuf -i 1-99999 -n 1)
endif

.PHONY: all deps configure build run test test-shuffled test-asan fuzz tidy install package demo \
	bench format format-check clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKZ_WERROR=$(WERROR) $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The program and its help only: the tests and benchmarks are built by `make test` and `make bench`.
run: configure
	@JOBS=$(JOBS) bash scripts/build-quiet.sh $(BUILD) korvexzelmora kz_helpfolder
	./$(BUILD)/korvexzelmora

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) -LE shuffled \
		--repeat until-fail:$(REPEAT)

# Every test binary once, all its tests in one process in a shuffled order.
test-shuffled: build
	@echo "Shuffle seed $(SEED): make test-shuffled SEED=$(SEED) runs this order again"
	cd $(BUILD) && GTEST_RANDOM_SEED=$(SEED) ctest --output-on-failure -j $(JOBS) -L shuffled

test-asan: deps
	@cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DKZ_SANITIZE=ON -DKZ_WERROR=$(WERROR) >/dev/null
	@cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan.supp \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS) -LE shuffled

# A simulated analyzer on a pseudo-terminal and the program on settings of its own (demo-home).
demo: build
	@BUILD=$(BUILD) bash scripts/demo.sh

install: build
	cmake --install $(BUILD)

# A Debian package in $(BUILD): apt install ./$(BUILD)/korvexzelmora_*.deb
package: build
	cd $(BUILD) && cpack

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

format:
	@git ls-files '*.c' '*.cpp' '*.h' | xargs clang-format -i

format-check: deps
	@git ls-files '*.c' '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

# The checks in .clang-tidy over the program, the tools and the benchmarks; any finding fails.
# Not the tests: clang-tidy 14 cannot read std::source_location, which their helpers use.
tidy: build
	@run-clang-tidy -p $(BUILD) -j $(JOBS) -quiet \
		'$(CURDIR)/(platform|core|ui|help|transfer|browser|fileops|route|mainwindow|cli|app|tools|bench|docs)/.*\.cpp$$' \
		> $(BUILD)/tidy.log 2>&1 || { grep -E 'warning:|error:' $(BUILD)/tidy.log; exit 1; }

# The route template reader under libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang), for FUZZ_SECONDS, starting from the worked example and its line-feed form.
fuzz: deps
	@cmake -S . -B $(FUZZ_DIR) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
		-DCMAKE_BUILD_TYPE=Debug -DKZ_SANITIZE=ON -DKZ_FUZZ=ON -DKZ_WERROR=OFF >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_route_reader
	@mkdir -p $(FUZZ_DIR)/route-corpus
	@cp tests/route/fuzz-seeds/* $(FUZZ_DIR)/route-corpus/
	cd $(FUZZ_DIR) && UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		tests/route/fuzz_route_reader -max_total_time=$(FUZZ_SECONDS) -max_len=8192 route-corpus

clean:
	rm -rf $(BUILD) $(ASAN_DIR) $(FUZZ_DIR)
