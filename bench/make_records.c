/* Writes the questionnaire file of the whole-run benchmarks: RECORDS
 * records of 120 positions, each ended by CR LF, every position drawn on
 * its own (seeded by SEED) from the digits 0 to 9 and a blank, the blank
 * twice as likely as a digit. No record repeats another, so no branch of a
 * tally can learn the file: a benchmark on repeated records flatters the
 * code that branches on the codes.
 *
 *   make_records SEED RECORDS FILE */

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

enum { kPositions = 120, kRecordBytes = kPositions + 2, kBatch = 4096 };

/* xorshift64*: fast, and the same file for the same seed everywhere. */
static uint64_t next(uint64_t* state) {
  *state ^= *state >> 12;
  *state ^= *state << 25;
  *state ^= *state >> 27;
  return *state * UINT64_C(2685821657736338717);
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: make_records SEED RECORDS FILE\n");
    return 2;
  }
  uint64_t state = strtoull(argv[1], NULL, 10) * UINT64_C(0x9E3779B97F4A7C15) + 1;
  const unsigned long long records = strtoull(argv[2], NULL, 10);
  FILE* out = fopen(argv[3], "wb");
  static char batch[kBatch * kRecordBytes];
  if (!out) {
    perror("make_records");
    return 1;
  }
  static const char kClasses[12] = "0123456789  ";
  for (unsigned long long done = 0; done < records;) {
    const unsigned long long n = records - done < kBatch ? records - done : kBatch;
    char* p = batch;
    for (unsigned long long r = 0; r < n; ++r) {
      for (int i = 0; i < kPositions; i += 10) {
        /* Ten positions from one draw: 12^10 is below 2^36, and the high
         * bits of a draw are its best. */
        uint64_t x = next(&state) >> 28;
        for (int k = 0; k < 10; ++k) {
          *p++ = kClasses[x % 12];
          x /= 12;
        }
      }
      *p++ = '\r';
      *p++ = '\n';
    }
    if (fwrite(batch, kRecordBytes, n, out) != n) {
      perror("make_records");
      return 1;
    }
    done += n;
  }
  if (fclose(out) != 0) {
    perror("make_records");
    return 1;
  }
  return 0;
}
