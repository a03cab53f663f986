#!/bin/sh
# A private CUPS server for the printing tests, never the machine's own: its configuration,
# spool, state, logs and its one listening socket all live in FOLDER.
#
#   cups-server.sh start FOLDER [--no-default]   starts cupsd and adds the queue TagdeskPDF
#   cups-server.sh stop FOLDER                   stops it
#
# Clients reach it with CUPS_SERVER=FOLDER/cups.sock. TagdeskPDF turns every job into a PDF
# file, FOLDER/out/TagdeskPDF.pdf (the last job's), and is the server's default destination
# unless --no-default is given.
#
# The queue's device is a file: URI in FOLDER rather than the cups-pdf backend, because that
# backend reads its output folder from /etc/cups/cups-pdf.conf only, and the machine's file is
# not ours to change. A small PPD of our own keeps the output PDF: the jobs go through
# pdftopdf (text jobs through texttopdf first) and reach the file as PDF.
set -eu

usage() {
    echo "usage: $0 start|stop FOLDER [--no-default]" >&2
    exit 2
}

[ $# -ge 2 ] || usage
action=$1
folder=$2
shift 2
default=yes
for option in "$@"; do
    case $option in
    --no-default) default=no ;;
    *) usage ;;
    esac
done

stop() {
    if [ -f "$folder/run/cupsd.pid" ]; then
        pid=$(cat "$folder/run/cupsd.pid")
        if kill "$pid" 2>/dev/null; then
            # cupsd leaves on SIGTERM once its jobs are stopped; wait up to ten seconds.
            tries=0
            while kill -0 "$pid" 2>/dev/null && [ $tries -lt 100 ]; do
                sleep 0.1
                tries=$((tries + 1))
            done
        fi
        rm -f "$folder/run/cupsd.pid"
    fi
}

start() {
    stop
    rm -rf "$folder"
    mkdir -p "$folder/conf/ppd" "$folder/conf/ssl" "$folder/spool/tmp" "$folder/cache" \
        "$folder/state/certs" "$folder/log" "$folder/run" "$folder/out"
    folder=$(cd "$folder" && pwd)
    # Filters run as an unprivileged user; they write the output file and read the spool.
    chmod 0755 "$folder" "$folder/conf" "$folder/spool" "$folder/cache" "$folder/state"
    chmod 1777 "$folder/out" "$folder/spool/tmp"

    cat >"$folder/conf/cups-files.conf" <<CONF
ServerRoot $folder/conf
RequestRoot $folder/spool
TempDir $folder/spool/tmp
CacheDir $folder/cache
StateDir $folder/state
AccessLog $folder/log/access_log
ErrorLog $folder/log/error_log
PageLog $folder/log/page_log
FileDevice Yes
Sandboxing Relaxed
CONF
    cat >"$folder/conf/cupsd.conf" <<CONF
Listen $folder/cups.sock
Browsing No
BrowseLocalProtocols none
DefaultAuthType None
LogLevel info
MaxLogSize 0
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
CONF
    cat >"$folder/TagdeskPDF.ppd" <<'PPD'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "TAGDPDF.PPD"
*Manufacturer: "Tagdesk"
*Product: "(Tagdesk PDF)"
*ModelName: "Tagdesk PDF"
*ShortNickName: "Tagdesk PDF"
*NickName: "Tagdesk PDF"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsVersion: 2.4
*cupsFilter2: "application/vnd.cups-pdf application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: Letter
*PageSize Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: Letter
*PageRegion Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: Letter
*ImageableArea Letter/US Letter: "18 36 594 756"
*ImageableArea A4/A4: "18 36 577 806"
*DefaultPaperDimension: Letter
*PaperDimension Letter/US Letter: "612 792"
*PaperDimension A4/A4: "595 842"
*VariablePaperSize: True
*MaxMediaWidth: "612"
*MaxMediaHeight: "3168"
*HWMargins: 0 0 0 0
*CustomPageSize True: "pop pop pop <</PageSize[5 -2 roll]/ImagingBBox null>>setpagedevice"
*ParamCustomPageSize Width: 1 points 36 612
*ParamCustomPageSize Height: 2 points 36 3168
*ParamCustomPageSize WidthOffset: 3 points 0 0
*ParamCustomPageSize HeightOffset: 4 points 0 0
*ParamCustomPageSize Orientation: 5 int 0 3
PPD

    # In the foreground of its own background process, so that its id is ours to stop it by;
    # its outputs go to the log so that the caller's pipes close when this script ends.
    /usr/sbin/cupsd -f -c "$folder/conf/cupsd.conf" -s "$folder/conf/cups-files.conf" \
        </dev/null >>"$folder/log/cupsd_output" 2>&1 &
    echo $! >"$folder/run/cupsd.pid"
    export CUPS_SERVER="$folder/cups.sock"
    # cupsd forks into the background before it listens; wait up to thirty seconds for it (a
    # busy machine runs the tests in parallel).
    tries=0
    # lpstat -r ends well either way; only its words and the socket tell that cupsd listens.
    until [ -S "$folder/cups.sock" ] && lpstat -r 2>/dev/null | grep -q "scheduler is running"; do
        tries=$((tries + 1))
        if [ $tries -ge 300 ]; then
            echo "cups-server.sh: cupsd did not start; see $folder/log/error_log" >&2
            cat "$folder/log/error_log" >&2 || true
            exit 1
        fi
        sleep 0.1
    done
    lpadmin -h "$CUPS_SERVER" -p TagdeskPDF -E -v "file://$folder/out/TagdeskPDF.pdf" \
        -P "$folder/TagdeskPDF.ppd" 2>&1 | grep -v 'deprecated' >&2 || true
    cupsenable -h "$CUPS_SERVER" TagdeskPDF
    cupsaccept -h "$CUPS_SERVER" TagdeskPDF
    if [ $default = yes ]; then
        lpadmin -h "$CUPS_SERVER" -d TagdeskPDF
    fi
    lpstat -h "$CUPS_SERVER" -p TagdeskPDF >/dev/null
}

case $action in
start) start ;;
stop) stop ;;
*) usage ;;
esac
