BUILD ?= build
JOBS ?= $(shell nproc)
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")

.PHONY: deps configure build run test asan bench explore walk walk-asan clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@if [ ! -f $(BUILD)/CMakeCache.txt ]; then cmake -S . -B $(BUILD) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo; fi

build: configure
	cmake --build $(BUILD) --parallel $(JOBS)

# Only the program and its installation tree; the test programs wait for `make test`.
run: configure
	cmake --build $(BUILD) --parallel $(JOBS) --target penvro shipped_data install_tree
	@bash scripts/run.sh $(BUILD)/penvarro/bin/penvro

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer in a
# build folder of their own. Any report fails the test that caused it; leak
# reports from system libraries are suppressed by scripts/lsan.supp.
ASAN_BUILD ?= build-asan
SAN_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=0 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

asan: deps
	@if [ ! -f $(ASAN_BUILD)/CMakeCache.txt ]; then cmake -S . -B $(ASAN_BUILD) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPV_SANITIZE=ON; fi
	cmake --build $(ASAN_BUILD) --parallel $(JOBS)
	cd $(ASAN_BUILD) && $(SAN_ENV) ctest --output-on-failure -j$(JOBS)

# Random walks through every window and component host for EXPLORE_SECONDS,
# from EXPLORE_SEED; each violation is written as a shrunk reproduction into
# the folder named at the end (replay one with pv_explore --replay FILE).
EXPLORE_SECONDS ?= 600
EXPLORE_SEED ?= 1
# EXPLORE_DESKTOP=1 walks the program itself instead, on an X server of the
# walk's own with openbox and fcitx5 pinyin, driven by X input and the window
# manager; EXPLORE_STEPS=N walks N steps instead of EXPLORE_SECONDS.
# EXPLORE_PROGRAM=bookform walks the book form (explore/bookform) there
# instead of the workbench.
EXPLORE_OUT ?= $(BUILD)/explore-out/$(if $(EXPLORE_DESKTOP),desktop-)$(if $(EXPLORE_PROGRAM),$(EXPLORE_PROGRAM)-)seed-$(EXPLORE_SEED)
EXPLORE_BUDGET = $(if $(EXPLORE_STEPS),--steps $(EXPLORE_STEPS),--seconds $(EXPLORE_SECONDS))
explore: configure
	cmake --build $(BUILD) --parallel $(JOBS) --target pv_explore
	$(BUILD)/explore/pv_explore $(if $(EXPLORE_DESKTOP),--desktop) $(if $(EXPLORE_PROGRAM),--program $(EXPLORE_PROGRAM)) $(EXPLORE_BUDGET) --seed $(EXPLORE_SEED) --out $(EXPLORE_OUT)

# Seeded walks over the grid's books and their chapters, typed into, deleted,
# expanded and refreshed while another program writes the file: WALK_EPISODES
# episodes from WALK_SEED (the time now unless given), both kinds of chapters
# and both mixes of actions; walk-asan runs them in the sanitizer build. A
# finding prints its seed and steps (WALK_SEED=S WALK_EPISODES=1 replays it).
WALK_SEED ?= $(shell date +%s)
WALK_EPISODES ?= 300
WALK_FILTER := --gtest_filter='DBMasterDetailWalk.*'
walk: configure
	cmake --build $(BUILD) --parallel $(JOBS) --target pv_grid_tests
	cd $(BUILD)/grid && WALK_SEED=$(WALK_SEED) WALK_EPISODES=$(WALK_EPISODES) ./pv_grid_tests $(WALK_FILTER)

walk-asan: deps
	@if [ ! -f $(ASAN_BUILD)/CMakeCache.txt ]; then cmake -S . -B $(ASAN_BUILD) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPV_SANITIZE=ON; fi
	cmake --build $(ASAN_BUILD) --parallel $(JOBS) --target pv_grid_tests
	cd $(ASAN_BUILD)/grid && $(SAN_ENV) WALK_SEED=$(WALK_SEED) WALK_EPISODES=$(WALK_EPISODES) ./pv_grid_tests $(WALK_FILTER)

bench: configure
	cmake --build $(BUILD) --parallel $(JOBS) --target benches
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD)
