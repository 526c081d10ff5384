# Two entry points: `make run` builds and starts Snipperhold, `make test`
# builds and runs every test: the suite as released, the same suite built with
# AddressSanitizer and UBSan (without the packaging checks, which are about
# the release build), then every fuzz target for 20 s. Both install
# missing Debian packages first.
.PHONY: run test build

build:
	@bash scripts/install-deps.sh test
	cmake --preset default -DSNIPPERHOLD_TESTS=ON -DSNIPPERHOLD_BENCH=ON
	cmake --build --preset default -j2

run:
	@bash scripts/install-deps.sh run
	cmake --preset default -DSNIPPERHOLD_TESTS=OFF -DSNIPPERHOLD_BENCH=OFF >/dev/null
	cmake --build --preset default --target snipperhold -j2
	./build/snipperhold

test:
	@bash scripts/install-deps.sh test
	cmake --preset default -DSNIPPERHOLD_TESTS=ON -DSNIPPERHOLD_BENCH=ON
	cmake --build --preset default -j2
	ctest --preset default
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j2
	ctest --preset asan
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j2
	ctest --preset fuzz
