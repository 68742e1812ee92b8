/* The floor of a COLTAB run: the least a program can do to give COLTAB's
 * counts. It reads a questionnaire file in blocks of 1 MiB, finds the
 * records (lines ending in CR, LF or CR LF; the data end at the first
 * Ctrl-Z; every line end of a block marked in one pass, as a bit, and
 * the bits walked) and counts, for every position from FIRST to LAST, the same twelve
 * columns as the table (codes 0 to 9, OTHER, TOTAL), 255 records at a time
 * with byte counters, 32 positions at once where the processor has AVX2.
 * No dialogue, no screen, no pages: what korvale does beyond this is its
 * cost over the floor.
 *
 *   coltab_floor FILE FIRST LAST
 *
 * Prints the number of records, then one line per position: its counts of
 * codes 0 to 9, OTHER and TOTAL. The benchmarks time it beside korvale and
 * check its record count. */

#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

enum {
  kBlockBytes = 1 << 20,
  kSlack = 64,          /* readable past the data, zeroed */
  kBlockRecords = 255,  /* byte counters cannot overflow */
  kMostPositions = 1024,
  kCodes = 10
};

struct Floor {
  size_t first, positions, width; /* width: positions rounded up to 32 */
  const unsigned char* rows[kBlockRecords];
  size_t held;                 /* records in the block */
  unsigned char* storage;      /* rows of records copied (short or split) */
  unsigned char* pending;      /* the kept part of a record split by a read */
  size_t pending_length;       /* its characters so far (the line's, uncut) */
  int in_record;               /* a record has begun and not ended */
  uint64_t* totals;            /* code k of position p at k * width + p */
  uint64_t records;
};

static int have_avx2(void) {
#if defined(__x86_64__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#else
  return 0;
#endif
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) static void count_block_avx2(struct Floor* f) {
  for (size_t lane = 0; lane < f->width; lane += 32) {
    for (int first = 0; first < kCodes; first += 5) {
      const __m256i c0 = _mm256_set1_epi8((char)('0' + first));
      const __m256i c1 = _mm256_set1_epi8((char)('1' + first));
      const __m256i c2 = _mm256_set1_epi8((char)('2' + first));
      const __m256i c3 = _mm256_set1_epi8((char)('3' + first));
      const __m256i c4 = _mm256_set1_epi8((char)('4' + first));
      __m256i a0 = _mm256_setzero_si256(), a1 = a0, a2 = a0, a3 = a0, a4 = a0;
      /* Two records a turn, as korvale's tally counts them. */
#pragma GCC unroll 2
      for (size_t r = 0; r < f->held; ++r) {
        const __m256i v = _mm256_loadu_si256((const __m256i*)(f->rows[r] + lane));
        a0 = _mm256_sub_epi8(a0, _mm256_cmpeq_epi8(v, c0));
        a1 = _mm256_sub_epi8(a1, _mm256_cmpeq_epi8(v, c1));
        a2 = _mm256_sub_epi8(a2, _mm256_cmpeq_epi8(v, c2));
        a3 = _mm256_sub_epi8(a3, _mm256_cmpeq_epi8(v, c3));
        a4 = _mm256_sub_epi8(a4, _mm256_cmpeq_epi8(v, c4));
      }
      uint8_t counts[5][32];
      _mm256_storeu_si256((__m256i*)counts[0], a0);
      _mm256_storeu_si256((__m256i*)counts[1], a1);
      _mm256_storeu_si256((__m256i*)counts[2], a2);
      _mm256_storeu_si256((__m256i*)counts[3], a3);
      _mm256_storeu_si256((__m256i*)counts[4], a4);
      for (int k = 0; k < 5; ++k) {
        uint64_t* total = f->totals + (size_t)(first + k) * f->width + lane;
        for (int i = 0; i < 32; ++i) total[i] += counts[k][i];
      }
    }
  }
}
#endif

static void count_block_bytes(struct Floor* f) {
  for (size_t r = 0; r < f->held; ++r) {
    for (size_t p = 0; p < f->positions; ++p) {
      const unsigned c = f->rows[r][p];
      if (c >= '0' && c <= '9') ++f->totals[(c - '0') * f->width + p];
    }
  }
}

static int g_avx2;

static void flush(struct Floor* f) {
#if defined(__x86_64__)
  if (g_avx2) {
    count_block_avx2(f);
  } else {
    count_block_bytes(f);
  }
#else
  count_block_bytes(f);
#endif
  f->records += f->held;
  f->held = 0;
}

/* A record whose kept characters all lie in the block is counted there. */
static inline __attribute__((always_inline)) void add_in_place(struct Floor* f, const unsigned char* kept) {
  f->rows[f->held] = kept;
  if (++f->held == kBlockRecords) flush(f);
}

/* A shorter record is copied, padded with blanks (OTHER). */
static void add_copy(struct Floor* f, const unsigned char* kept, size_t n) {
  unsigned char* row = f->storage + f->held * f->width;
  if (n > f->positions) n = f->positions;
  memcpy(row, kept, n);
  memset(row + n, ' ', f->width - n);
  f->rows[f->held] = row;
  if (++f->held == kBlockRecords) flush(f);
}

/* Adds the next n characters of a record split by a read to its kept
 * part. */
static void keep_piece(struct Floor* f, const unsigned char* text, size_t n) {
  const size_t from = f->pending_length, to = from + n;
  const size_t lo = f->first - 1, hi = lo + f->positions;
  if (to > lo && from < hi) {
    const size_t a = from > lo ? from : lo, b = to < hi ? to : hi;
    memcpy(f->pending + (a - lo), text + (a - from), b - a);
  }
  f->pending_length = to;
}

static inline __attribute__((always_inline)) void end_record(struct Floor* f, const unsigned char* line, size_t n) {
  const size_t lo = f->first - 1;
  if (f->in_record) {
    keep_piece(f, line, n);
    const size_t kept = f->pending_length > lo ? f->pending_length - lo : 0;
    add_copy(f, f->pending, kept < f->positions ? kept : f->positions);
    f->in_record = 0;
    f->pending_length = 0;
  } else if (n >= lo + f->positions) {
    add_in_place(f, line + lo);
  } else {
    add_copy(f, line + lo, n > lo ? n - lo : 0);
  }
}

/* Keeps the line ends among the 64 bytes from `at` (of n): every CR, and
 * every LF but the one of a CR LF (`cr_before` carries the last CR of the 64
 * bytes before). The offset of a Ctrl-Z among them, or n. */
static inline __attribute__((always_inline)) size_t keep_marks(uint64_t cr, uint64_t lf, uint64_t z, size_t at, size_t n,
                         uint64_t* marks, uint64_t* cr_before) {
  if (n - at < 64) {
    const uint64_t inside = (UINT64_C(1) << (n - at)) - 1;
    cr &= inside;
    lf &= inside;
    z &= inside;
  }
  marks[at / 64] = cr | (lf & ~(cr << 1 | *cr_before));
  *cr_before = cr >> 63;
  return z != 0 ? at + (size_t)__builtin_ctzll(z) : n;
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) static uint64_t mask_avx2(__m256i a, __m256i b, char byte) {
  const __m256i c = _mm256_set1_epi8(byte);
  return (uint32_t)_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, c)) |
         (uint64_t)(uint32_t)_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, c)) << 32;
}

__attribute__((target("avx2"))) static size_t mark_avx2(const unsigned char* buf, size_t n,
                                                        uint64_t* marks) {
  uint64_t cr_before = 0;
  for (size_t at = 0; at < n; at += 64) {
    const __m256i a = _mm256_loadu_si256((const __m256i*)(buf + at));
    const __m256i b = _mm256_loadu_si256((const __m256i*)(buf + at + 32));
    const size_t z = keep_marks(mask_avx2(a, b, '\r'), mask_avx2(a, b, '\n'),
                                mask_avx2(a, b, 26), at, n, marks, &cr_before);
    if (z < n) return z;
  }
  return n;
}
#endif

/* Marks the line ends of buf[0, n) in `marks`, one bit a byte, in one pass
 * that also looks for a Ctrl-Z: its offset, or n. Marks past the offset
 * returned are never looked at. */
static size_t mark_block(const unsigned char* buf, size_t n, uint64_t* marks) {
#if defined(__x86_64__)
  if (g_avx2) return mark_avx2(buf, n, marks);
#endif
  uint64_t cr_before = 0;
  for (size_t at = 0; at < n; at += 64) {
    uint64_t cr = 0, lf = 0, z = 0;
    for (int i = 0; i < 64; ++i) {
      cr |= (uint64_t)(buf[at + i] == '\r') << i;
      lf |= (uint64_t)(buf[at + i] == '\n') << i;
      z |= (uint64_t)(buf[at + i] == 26) << i;
    }
    const size_t at_z = keep_marks(cr, lf, z, at, n, marks, &cr_before);
    if (at_z < n) return at_z;
  }
  return n;
}

/* Counts the records of one block of n bytes, walking its marks bit by bit;
 * `after_cr` carries a CR that ended the block, whose LF may begin the
 * next. */
static void count_records(struct Floor* f, const unsigned char* buf, size_t n,
                          const uint64_t* marks, int* after_cr) {
  size_t start = 0;
  if (*after_cr && n > 0 && buf[0] == '\n') start = 1;
  *after_cr = 0;
  size_t word = 0;
  uint64_t m = n > 0 ? marks[0] & (~UINT64_C(0) << start) : 0;
  for (;;) {
    while (m == 0 && (word + 1) * 64 < n) m = marks[++word];
    const size_t e = word * 64 + (size_t)__builtin_ctzll(m | (m == 0));
    if (m == 0 || e >= n) break;
    m &= m - 1;
    end_record(f, buf + start, e - start);
    start = e + 1;
    if (buf[e] == '\r') {
      if (start == n) {
        *after_cr = 1;
      } else if (buf[start] == '\n') {
        ++start;
      }
    }
  }
  if (start < n) {
    keep_piece(f, buf + start, n - start);
    f->in_record = 1;
  }
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: coltab_floor FILE FIRST LAST\n");
    return 2;
  }
  struct Floor f;
  memset(&f, 0, sizeof f);
  const long first = atol(argv[2]), last = atol(argv[3]);
  if (first < 1 || last < first || last - first + 1 > kMostPositions) {
    fprintf(stderr, "coltab_floor: FIRST from 1, at most %d positions\n", kMostPositions);
    return 2;
  }
  g_avx2 = have_avx2();
  f.first = (size_t)first;
  f.positions = (size_t)(last - first + 1);
  f.width = (f.positions + 31) / 32 * 32;
  f.storage = malloc(kBlockRecords * f.width + kSlack);
  f.pending = malloc(f.width);
  f.totals = calloc(kCodes * f.width, sizeof *f.totals);
  unsigned char* buf = aligned_alloc(64, kBlockBytes + kSlack);
  uint64_t* marks = calloc(kBlockBytes / 64 + 1, sizeof *marks);
  const int fd = open(argv[1], O_RDONLY);
  if (!f.storage || !f.pending || !f.totals || !buf || !marks || fd < 0) {
    perror("coltab_floor");
    return 1;
  }
  memset(buf, 0, kBlockBytes + kSlack);
  int after_cr = 0, ended = 0;
  while (!ended) {
    size_t n = 0;
    while (n < kBlockBytes) {
      const ssize_t got = read(fd, buf + n, kBlockBytes - n);
      if (got < 0) {
        perror("coltab_floor");
        return 1;
      }
      if (got == 0) {
        ended = 1;
        break;
      }
      n += (size_t)got;
    }
    /* The bytes after the data are read as a line's slack, never counted. */
    memset(buf + n, 0, kSlack);
    const size_t z = mark_block(buf, n, marks);
    if (z < n) {
      n = z;
      ended = 1;
    }
    count_records(&f, buf, n, marks, &after_cr);
    flush(&f); /* records counted in place lie in the buffer */
  }
  if (f.in_record) end_record(&f, buf, 0);
  flush(&f);
  close(fd);

  printf("RECORDS %llu\n", (unsigned long long)f.records);
  for (size_t p = 0; p < f.positions; ++p) {
    uint64_t coded = 0;
    printf("%zu", f.first + p);
    for (int k = 0; k < kCodes; ++k) {
      const uint64_t c = f.totals[k * f.width + p];
      coded += c;
      printf(" %llu", (unsigned long long)c);
    }
    printf(" %llu %llu\n", (unsigned long long)(f.records - coded), (unsigned long long)coded);
  }
  return 0;
}
