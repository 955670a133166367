# Writes lakes-50m.txt and borders-50m.txt for quilvane-land-outlines (see data/README.md):
# Natural Earth 1:50m lakes and the interior boundaries of its 1:50m countries, public
# domain, as the R package "maps" (Debian r-cran-maps) carries them.
#
#   Rscript tools/natural-earth/export-lakes-and-borders.R
library(maps)
write_rings <- function(m, file, minpts) {
  x <- m$x; y <- m$y
  brk <- c(0, which(is.na(x)), length(x) + 1)
  con <- file(file, "w")
  writeLines("# lon,lat pairs, one ring or line a line (Natural Earth 1:50m, public domain, via the R maps package)", con)
  n <- 0
  for (i in seq_len(length(brk) - 1)) {
    a <- brk[i] + 1; b <- brk[i + 1] - 1
    if (b - a + 1 < minpts) next
    writeLines(paste(sprintf("%.5f,%.5f", x[a:b], y[a:b]), collapse = " "), con)
    n <- n + 1
  }
  close(con)
  cat(file, n, "\n")
}
write_rings(map("lakes", fill = TRUE, plot = FALSE), "lakes-50m.txt", 4)
write_rings(map("world", boundary = FALSE, interior = TRUE, plot = FALSE), "borders-50m.txt", 2)
