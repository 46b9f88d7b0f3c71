# Short commands around the CMake build.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Warnings are errors, as in CI; WERROR=OFF builds with them as warnings.
WERROR ?= ON
# The C++ files that clang-format keeps in the style of .clang-format.
FORMATTED = $(shell find src tests bench -name '*.cc' -o -name '*.h' | sort)

.PHONY: build build-asan demo test deb check-format format clean

# The program, its tests and the benchmarks of bench/ (built so that they
# keep building with the warnings; bench/run.sh runs them).
build:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIPLETS_WERROR=$(WERROR) -DQUIPLETS_BENCH=ON >/dev/null
	cmake --build build -j $(JOBS)

build-asan:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQUIPLETS_SANITIZE=ON -DQUIPLETS_WERROR=$(WERROR) >/dev/null
	cmake --build build-asan -j $(JOBS)

# Builds the program and runs it on the bundled sample packet, on the
# screen; N at "-more-" stops the demo without an error.
demo: build
	cd samples && bash ./run-demo.sh "$(CURDIR)/build"

# Builds everything and runs every test, plain and under the sanitizers.
test: build build-asan
	cd build && ctest --output-on-failure -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

# The Debian package, build/quiplets_VERSION_ARCH.deb, from the plain build;
# cpack prints the name of the file it wrote.
deb: build
	cd build && cpack -G DEB

# Fails, naming each place, where a C++ file differs from clang-format's form.
check-format:
	@clang-format --dry-run -Werror $(FORMATTED)

# Rewrites the C++ files in clang-format's form.
format:
	@clang-format -i $(FORMATTED)

clean:
	rm -rf build build-asan
