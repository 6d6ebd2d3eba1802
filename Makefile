# The two commands of the README, and a few helpers around the CMake presets.
JOBS ?= $(shell n=$$(nproc); [ $$n -gt 8 ] && n=8; echo $$n)

.PHONY: play test deps dev release bench shots clean

deps:
	bash scripts/install-deps.sh

release: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

dev: deps
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)

play: release
	./build/release/homestay

test: dev
	ctest --preset dev -j $(JOBS)

bench: release
	bash bench/run.sh

shots: release
	./build/release/homestay --headless --play tests/play/title.play --shots shots

clean:
	rm -rf build
