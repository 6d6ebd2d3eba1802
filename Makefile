# The README's two commands run make through ./run (which installs make itself on a bare
# machine); the targets here are the builds behind them and a few helpers around the presets.
JOBS ?= $(shell n=$$(nproc); [ $$n -gt 8 ] && n=8; echo $$n)

.PHONY: play test deps dev release bench shots package clean store-kill fuzz monkey soak web

deps:
	@bash scripts/install-deps.sh

release: deps
	@echo "make: configuring and building build/release (-j $(JOBS))"
	@cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

dev: deps
	@echo "make: configuring and building build/dev with the sanitizers (-j $(JOBS))"
	@cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)

play: release
	./build/release/homestay

test: dev
	@echo "make: running every test"
	ctest --preset dev -j $(JOBS)

# The store's writer killed at 1000 points spread over one write (CI runs a few).
store-kill: dev
	HOMESTAY_STORE_KILL_POINTS=1000 ./build/dev/tests/test_engine --gtest_filter='PrefsCrash.*'

# The monkey's long runs: 100,000 frames from the title and from each chapter, for each seed.
MONKEY_SEEDS ?= 3
monkey: dev
	HOMESTAY_MONKEY_FRAMES=100000 HOMESTAY_MONKEY_SEEDS=$(MONKEY_SEEDS) ./build/dev/tests/test_play --gtest_filter='*Monkey*'

# Every libFuzzer target for SECONDS seconds each (three at once), seeded from data/ and the play files.
SECONDS ?= 60
fuzz:
	@bash scripts/install-deps.sh --fuzz
	bash scripts/fuzz.sh $(SECONDS)

bench: release
	@bash scripts/install-deps.sh --bench
	bash bench/run.sh

# Every chapter and replay looped for MINUTES minutes on the release build, niced: RSS and
# open files at the start, after the first loop and at the end.
MINUTES ?= 30
soak: release
	SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOMESTAY_SOAK_MINUTES=$(MINUTES) nice -n 10 ./build/release/bench/bench_soak

# The browser build: a static site in build/web/site (serve the folder, open index.html).
web: deps
	@JOBS=$(JOBS) bash scripts/web/build.sh

shots: release
	./build/release/homestay --headless --play tests/play/title.play --shots shots

package: release
	@echo "make: packing build/release into a .deb"
	cd build/release && cpack -G DEB
	@ls -l build/release/homestay_*.deb

clean:
	rm -rf build
