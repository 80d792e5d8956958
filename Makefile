# make run   installs what is missing, builds, starts the general edition in demo/
# make test  the same set-up, then every test (also once with sanitizers)

BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
PACKAGE_BUILD ?= build-package
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all setup build demo run run-vga test test-asan test-fuzz bench install package package-check clean

all: build

setup:
	@./tools/setup-packages.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DLORA_WERROR=ON $(CMAKE_FLAGS)

build: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	@mkdir -p demo
	@for f in data/*; do [ -e "demo/$$(basename $$f)" ] || cp "$$f" demo/; done

run: demo
	cd demo && ../$(BUILD)/lorandix

run-vga: demo
	cd demo && ../$(BUILD)/lorapix

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory test-asan
	$(MAKE) --no-print-directory test-fuzz

test-asan: setup
	cmake -S . -B $(ASAN_BUILD) -DLORA_SANITIZE=ON -DLORA_WERROR=ON -DLORA_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

# The calculation-file reader under libFuzzer (clang), about a minute.
test-fuzz: setup
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DLORA_FUZZ=ON -DLORA_WERROR=ON -DLORA_TESTS=OFF -DLORA_BENCHMARKS=OFF $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_calc_file
	./tools/run-fuzz.sh $(FUZZ_BUILD)/tests/fuzz/fuzz_calc_file tests/fuzz/corpus $(FUZZ_SECONDS) $(FUZZ_BUILD)/findings

bench: setup
	cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DLORA_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build build-release -j $(JOBS)
	for b in build-release/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

install: build
	cmake --install $(BUILD)

# The Debian package lorandix_VERSION_ARCH.deb in the top folder: a release
# build for /usr with the distribution's hardening flags.
package: setup
	cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG -DCMAKE_INSTALL_PREFIX=/usr \
	  -DLORA_WERROR=ON -DLORA_TESTS=OFF -DLORA_BENCHMARKS=OFF \
	  -DCMAKE_CXX_FLAGS="$$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS) $$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)" $(CMAKE_FLAGS)
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack -G DEB
	cp $(PACKAGE_BUILD)/lorandix_*.deb .

# The package's contents, control fields, lintian's verdict and the unpacked
# programs.
package-check: package
	./tools/check-package.sh lorandix_*.deb

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(PACKAGE_BUILD) build-release lorandix_*.deb
