# Sourced by the benchmarks: a release build of the desktop program with the
# test hooks (page script, bridge trace), and the front-end it embeds.
(cd "$root/apps/desktop" && npx vite build --logLevel warn)
build="$root/build/bench"
cmake -S "$root/apps/desktop/native" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DULMORA_TEST_BUILD=ON -DULMORA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target ulmora >/dev/null
program="$build/src/app/ulmora"
