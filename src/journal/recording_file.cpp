/*
 * Reads the file through ReadRegularFile and decodes its bytes only if they came back. Status,
 * content and problem together tell the caller which step stopped.
 */
#include "journal/recording_file.h"

namespace quilvane {

RecordingFile ReadRecordingFile(const std::filesystem::path& file, std::uintmax_t maxBytes) {
  RecordingFile recording;
  const FileRead read = ReadRegularFile(file, maxBytes);
  recording.status = read.status;
  if (read.status != FileReadStatus::Read) {
    recording.problem = FileReadProblem(read.status, read.error, maxBytes);
    return recording;
  }
  recording.content = DecodeRecording(read.bytes);
  if (!recording.content) {
    recording.problem = "not a leg recording (or one of another version)";
  }
  return recording;
}

}  // namespace quilvane
