// A few helper threads, started on first use and kept, that run the parts of
// one job beside the caller: for the frame operations whose parts read only
// shared inputs and each write their own rows, so that the result is the
// same however the parts fall. Where the build has no threads (the web
// build), the caller runs every part itself.
#pragma once

// part runs part k of a job whose description is at job.
using JobPart = void (*)(const void* job, int k);

// Runs part(job, k) for every k in 0..parts - 1, in any order and on any of
// the threads, and returns when all have run. Up to 26 parts run side by
// side (more run on the caller alone); a thread takes the parts k that are
// its own (k mod threads) first, so a job of the same parts every frame
// keeps each part's rows in one thread's cache.
void run_parts(JobPart part, const void* job, int parts);

// The most helper threads run_parts may use from now on (0: the caller
// alone); tests and benchmarks lower it. worker_threads_available() undoes it.
void limit_worker_threads(int count);
int worker_threads_available();
