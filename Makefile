# Entry points: `make run` builds and starts Snipperhold, `make test`
# builds and runs every test: the suite as released, the same suite built with
# AddressSanitizer and UBSan (without the packaging checks, which are about
# the release build), every fuzz target for 20 s, then `make windows`. That
# cross-builds the Windows program (Qt for Windows from
# scripts/windows-qt.sh: SNIPPERHOLD_WINDOWS_QT, the cache, or built once
# from Debian's source), runs its tests under Wine, makes the installer
# and the zip, and runs the end-to-end tests of both under Wine. Each
# installs missing Debian packages first.
.PHONY: run test build windows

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
	$(MAKE) --no-print-directory windows

windows:
	@bash scripts/install-deps.sh windows
	qt="$$(bash scripts/windows-qt.sh)" && cmake --preset windows -DCMAKE_PREFIX_PATH="$$qt"
	cmake --build --preset windows -j2
	ctest --preset windows
	cd build-windows && cpack -C Release
	cmake --preset windows-e2e >/dev/null
	cmake --build --preset windows-e2e -j2
	ctest --preset windows-e2e
