// quilvane-land-outlines: turns Natural Earth outlines (text, one ring or line a line of
// "lon,lat" pairs) into the compact LAND_OUTLINES.BIN that the drawn route map reads.
//
//   quilvane-land-outlines LAND_COARSE.txt LAND_FINE.txt LAKES.txt BORDERS.txt OUT.BIN
//
// LAND_COARSE becomes the land of whole-world views, LAND_FINE the detailed land; LAKES
// (closed rings) and BORDERS (open lines) are kept at the detailed tolerance. Each ring is
// unwrapped at the date line, a land ring closed along the pole when it goes round one,
// simplified (Douglas-Peucker) and stored in hundredths of a degree. data/README.md says
// where the shipped file's inputs came from.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "records/land_outlines.h"

namespace {

struct Point {
  double lon = 0;
  double lat = 0;
};

using Ring = std::vector<Point>;

// Tolerances in degrees: the coarse level is seen at ~0.75 degree a pixel, the fine one at
// down to ~0.01 degree a pixel on short legs.
constexpr double kCoarseTolerance = 0.12;
constexpr double kFineTolerance = 0.02;

bool ReadRings(const char* fileName, std::vector<Ring>& rings) {
  std::ifstream in(fileName);
  if (!in) {
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    std::istringstream words(line);
    std::string pair;
    Ring ring;
    while (words >> pair) {
      Point point;
      if (std::sscanf(pair.c_str(), "%lf,%lf", &point.lon, &point.lat) == 2) {
        ring.push_back(point);
      }
    }
    if (ring.size() >= 2) {
      rings.push_back(ring);
    }
  }
  return true;
}

// Longitudes that run on across the date line; a ring round a pole is closed along it.
Ring Unwrap(const Ring& ring) {
  Ring out;
  out.push_back(ring.front());
  for (std::size_t i = 1; i < ring.size(); ++i) {
    Point point = ring[i];
    double delta = point.lon - ring[i - 1].lon;
    while (delta > 180) delta -= 360;
    while (delta < -180) delta += 360;
    point.lon = out.back().lon + delta;
    out.push_back(point);
  }
  const double turn = out.back().lon - out.front().lon;
  if (std::fabs(turn) > 180) {
    double sumLat = 0;
    for (const Point& point : out) sumLat += point.lat;
    const double poleLat = sumLat < 0 ? -90.0 : 90.0;
    out.push_back({out.back().lon, poleLat});
    out.push_back({out.front().lon, poleLat});
    out.push_back(out.front());
  }
  double minLon = out.front().lon;
  for (const Point& point : out) minLon = std::min(minLon, point.lon);
  const double shift = minLon < -180 ? 360.0 * std::ceil((-180 - minLon) / 360.0) : 0.0;
  for (Point& point : out) point.lon += shift;
  return out;
}

double SegmentDistance(const Point& p, const Point& a, const Point& b) {
  const double dx = b.lon - a.lon;
  const double dy = b.lat - a.lat;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((p.lon - a.lon) * dx + (p.lat - a.lat) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.lon - (a.lon + t * dx), p.lat - (a.lat + t * dy));
}

void Simplify(const Ring& ring, std::size_t first, std::size_t last, double tolerance, std::vector<bool>& keep) {
  double worst = 0;
  std::size_t worstIndex = first;
  for (std::size_t i = first + 1; i < last; ++i) {
    const double distance = SegmentDistance(ring[i], ring[first], ring[last]);
    if (distance > worst) {
      worst = distance;
      worstIndex = i;
    }
  }
  if (worst > tolerance) {
    keep[worstIndex] = true;
    Simplify(ring, first, worstIndex, tolerance, keep);
    Simplify(ring, worstIndex, last, tolerance, keep);
  }
}

// The ring simplified and in stored units, without repeated points; empty when fewer than
// `minimumPoints` are left.
std::vector<std::int16_t> Compact(const Ring& ring, double tolerance, std::size_t minimumPoints) {
  std::vector<bool> keep(ring.size(), false);
  keep.front() = keep.back() = true;
  // A closed ring's ends coincide: split it at its farthest point so both halves simplify.
  std::size_t far = 0;
  double farDistance = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const double d = std::hypot(ring[i].lon - ring[0].lon, ring[i].lat - ring[0].lat);
    if (d > farDistance) {
      farDistance = d;
      far = i;
    }
  }
  keep[far] = true;
  Simplify(ring, 0, far, tolerance, keep);
  Simplify(ring, far, ring.size() - 1, tolerance, keep);
  std::vector<std::int16_t> coords;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    if (!keep[i]) continue;
    const auto lon = static_cast<std::int16_t>(std::lround(ring[i].lon * quilvane::kLandOutlinesUnitsPerDegree));
    const auto lat = static_cast<std::int16_t>(std::lround(ring[i].lat * quilvane::kLandOutlinesUnitsPerDegree));
    if (!coords.empty() && coords[coords.size() - 2] == lon && coords.back() == lat) continue;
    coords.push_back(lon);
    coords.push_back(lat);
  }
  return coords.size() >= 2 * minimumPoints ? coords : std::vector<std::int16_t>{};
}

void Put(std::ofstream& out, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// One layer of the file: its inputs and how they are kept.
struct Layer {
  quilvane::OutlineKind kind;
  std::uint8_t level;
  double tolerance;
  std::size_t minimumPoints;  // closed rings keep four (the first again at the end), lines two
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: quilvane-land-outlines LAND_COARSE.txt LAND_FINE.txt LAKES.txt BORDERS.txt OUT.BIN\n";
    return 2;
  }
  const Layer layers[] = {
      {quilvane::OutlineKind::Land, 0, kCoarseTolerance, 4},
      {quilvane::OutlineKind::Land, 1, kFineTolerance, 4},
      {quilvane::OutlineKind::Lakes, 1, kFineTolerance, 4},
      {quilvane::OutlineKind::Borders, 1, kFineTolerance, 2},
  };
  std::vector<std::vector<std::vector<std::int16_t>>> kept(std::size(layers));
  for (std::size_t layer = 0; layer < std::size(layers); ++layer) {
    const char* input = argv[1 + layer];
    std::vector<Ring> rings;
    if (!ReadRings(input, rings)) {
      std::cerr << "cannot read " << input << "\n";
      return 1;
    }
    std::size_t points = 0;
    for (const Ring& ring : rings) {
      std::vector<std::int16_t> coords = Compact(Unwrap(ring), layers[layer].tolerance, layers[layer].minimumPoints);
      if (!coords.empty()) {
        points += coords.size() / 2;
        kept[layer].push_back(std::move(coords));
      }
    }
    std::cout << input << ": " << rings.size() << " rings in, " << kept[layer].size() << " rings and " << points
              << " points out\n";
  }
  std::ofstream out(argv[5], std::ios::binary);
  out.write(quilvane::kLandOutlinesMagic.data(), static_cast<std::streamsize>(quilvane::kLandOutlinesMagic.size()));
  Put(out, quilvane::kLandOutlinesVersion, 2);
  Put(out, static_cast<std::uint32_t>(std::size(layers)), 2);
  for (std::size_t layer = 0; layer < std::size(layers); ++layer) {
    Put(out, static_cast<std::uint32_t>(layers[layer].kind), 1);
    Put(out, layers[layer].level, 1);
    Put(out, static_cast<std::uint32_t>(kept[layer].size()), 4);
    for (const auto& coords : kept[layer]) {
      Put(out, static_cast<std::uint32_t>(coords.size() / 2), 4);
      for (std::int16_t coord : coords) Put(out, static_cast<std::uint16_t>(coord), 2);
    }
  }
  out.close();
  if (!out) {
    std::cerr << "cannot write " << argv[5] << "\n";
    return 1;
  }
  return 0;
}
