ver
@echo off
rem the rest runs without echo
echo AUTOEXEC.BAT done
