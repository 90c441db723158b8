/*
 * Fixes the limits and timeouts, the Windows job and printer status bits that every spooler
 * backend reports in, and the sentences the page shows: fixed ones, plus helpers that place a
 * host, name or error after a fixed prefix. printing.cpp compares status values against these bits
 * and returns these sentences as its failures, so a backend only has to translate its own state
 * into the bits. The helpers join their arguments without escaping; printing.cpp escapes a host
 * holding NUL before it reaches bad_host or no_address.
 */
#pragma once

// Limits, Windows status bits and the sentences the page shows unchanged.
// The sentences are part of the contract with the page: the print card, the
// printer settings and the phone print service display them as they are.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ulmora::printer {

// print_raw_blocking checks this before either path: 65536 bytes pass, 65537 are refused.
inline constexpr std::size_t MAX_PRINT_DATA_BYTES = 65536;
// Used both for sending a label and for probing a network printer.
inline constexpr std::uint16_t RAW_PRINT_PORT = 9100;
inline constexpr std::chrono::milliseconds NETWORK_CONNECT_TIMEOUT{5000};
inline constexpr std::chrono::milliseconds NETWORK_SEND_TIMEOUT{5000};
// Shorter than the connect timeout, so a status check on an unreachable host gives up after 1.5 s
// rather than 5 s.
inline constexpr std::chrono::milliseconds NETWORK_PROBE_TIMEOUT{1500};
inline constexpr std::chrono::milliseconds JOB_WATCH_POLL{300};
// The watch checks the limit before each sleep, so it polls at most about 15000 / 300 = 50 times,
// fewer when job_status itself takes time. At the limit the job is deleted and NOT_CONNECTED is
// returned.
inline constexpr std::chrono::milliseconds JOB_WATCH_LIMIT{15000};

inline constexpr std::string_view DOCUMENT_NAME = "Ulmora";
// CupsPrinter maps this value to CUPS_FORMAT_RAW; WinPrinter passes it as the datatype.
inline constexpr std::string_view DATA_TYPE_RAW = "RAW";

// Job status bits (JOB_INFO_1W.Status). Every spooler backend reports a job in
// these terms so that one watch serves them all.
inline constexpr std::uint32_t JOB_STATUS_ERROR = 0x2;
inline constexpr std::uint32_t JOB_STATUS_OFFLINE = 0x20;
inline constexpr std::uint32_t JOB_STATUS_PAPEROUT = 0x40;
inline constexpr std::uint32_t JOB_STATUS_PRINTED = 0x80;
inline constexpr std::uint32_t JOB_STATUS_BLOCKED_DEVQ = 0x200;
inline constexpr std::uint32_t JOB_STATUS_USER_INTERVENTION = 0x400;
inline constexpr std::uint32_t JOB_PROBLEM_MASK = JOB_STATUS_ERROR | JOB_STATUS_OFFLINE | JOB_STATUS_PAPEROUT |
                                                  JOB_STATUS_BLOCKED_DEVQ | JOB_STATUS_USER_INTERVENTION;
// 0x2 | 0x20 | 0x40 | 0x200 | 0x400 = 0x662. Adding or dropping a bit fails the build until this
// value is updated. PRINTED (0x80) stays outside, since the watch checks it before the mask.
static_assert(JOB_PROBLEM_MASK == 0x662);

// Printer attribute and status bits (PRINTER_INFO_2W.Attributes / .Status).
inline constexpr std::uint32_t PRINTER_ATTRIBUTE_WORK_OFFLINE = 0x400;
inline constexpr std::uint32_t PRINTER_STATUS_PAUSED = 0x1;
inline constexpr std::uint32_t PRINTER_STATUS_ERROR = 0x2;
inline constexpr std::uint32_t PRINTER_STATUS_PAPER_JAM = 0x8;
inline constexpr std::uint32_t PRINTER_STATUS_PAPER_OUT = 0x10;
inline constexpr std::uint32_t PRINTER_STATUS_OFFLINE = 0x80;
// BUSY and PRINTING appear in no test of printer_problem_text, so a busy or printing printer
// counts as ready.
inline constexpr std::uint32_t PRINTER_STATUS_BUSY = 0x200;
inline constexpr std::uint32_t PRINTER_STATUS_PRINTING = 0x400;
inline constexpr std::uint32_t PRINTER_STATUS_NOT_AVAILABLE = 0x1000;
// printer_problem_text tests in a fixed order (work offline, paused, paper out, door or jam, then
// this group), so a printer both paused and out of paper shows PAUSED.
inline constexpr std::uint32_t PRINTER_STATUS_USER_INTERVENTION = 0x100000;
inline constexpr std::uint32_t PRINTER_STATUS_DOOR_OPEN = 0x400000;

namespace text {

// The fallback sentence: a watch that runs out of time, a job problem with no printer problem
// other than paper out, a failed probe connection, and the grouped printer status bits all end
// here.
inline constexpr std::string_view NOT_CONNECTED = "Yazıcı bağlı değil ya da kapalı. Kablosunu ve gücünü kontrol edin.";
inline constexpr std::string_view DATA_TOO_LARGE = "Etiket verisi çok büyük.";
inline constexpr std::string_view BAD_PRINTER_NAME = "Yazıcı adı geçersiz.";
inline constexpr std::string_view START_DOC_FAILED = "Yazdırma başlatılamadı.";
inline constexpr std::string_view SPOOL_WRITE_FAILED = "Yazıcıya gönderilemedi.";
inline constexpr std::string_view PAPER_OUT = "Yazıcıda etiket bitmiş.";
inline constexpr std::string_view WORK_OFFLINE =
    "Yazıcı Windows'ta \"Çevrimdışı kullan\" olarak ayarlı. Yazdırma kuyruğundan kapatın.";
inline constexpr std::string_view PAUSED = "Yazıcı Windows'ta duraklatılmış. Yazdırma kuyruğundan devam ettirin.";
inline constexpr std::string_view DOOR_OPEN_OR_JAM = "Yazıcının kapağı açık ya da etiket sıkışmış.";

// Receives either the host as given or, when it holds NUL, its escaped form.
inline std::string bad_host(std::string_view host) { return "Yazıcı adresi geçersiz: " + std::string(host); }
inline std::string no_address(std::string_view host) { return "Yazıcı adresi bulunamadı: " + std::string(host); }
inline std::string connect_failed(std::string_view host, std::string_view error) {
  return "Yazıcıya bağlanılamadı (" + std::string(host) + "): " + std::string(error);
}
inline std::string send_failed(std::string_view error) { return "Yazıcıya gönderilemedi: " + std::string(error); }
inline std::string open_failed(std::string_view name, std::string_view error) {
  return "Yazıcı açılamadı (" + std::string(name) + "): " + std::string(error);
}
inline std::string printer_not_found(std::string_view name) { return "Yazıcı bulunamadı: " + std::string(name); }

}  // namespace text
}  // namespace ulmora::printer
