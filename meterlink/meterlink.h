/* The device library's C interface: sixteen functions, bound by name at run time.
 *
 * Every function blocks until the meter answers or a time-out passes, and must not be entered
 * from two threads at once. A result of 0 means done, 255 a failure (or an operation the
 * meter's board lacks, or a device number or index beyond the tables). */
#ifndef METERLINK_METERLINK_H
#define METERLINK_METERLINK_H

#ifdef __cplusplus
extern "C" {
#endif

/* Sizes of the caller's buffers. */
#define METERLINK_NAME_SIZE 17        /* 16 characters and a terminating zero */
#define METERLINK_COM_PATH_SIZE 10    /* a zero-terminated port name, e.g. "ttyACM0" */
#define METERLINK_MAX_FOUND 84        /* 20 USB meters + 64 BLE devices */
#define METERLINK_SPECTRUM_POINTS 401 /* 380 nm to 780 nm in 1 nm steps */
#define METERLINK_RESULT_SLOTS 64
#define METERLINK_RAW_WORDS 1024

/* Found device types written by VLTDiscoverDevice. */
#define METERLINK_TYPE_BLE 1
#define METERLINK_TYPE_USB 2

unsigned char VLTGetConnectDeviceCount(void);
int VLTGetSpectrum(int dev, int t, float* spectrum, float* result);
int VLTGetSpectrumPro(int dev, int t, int aux, int longExposure, int flicker, float* spectrum,
                      float* result);
int VLTDisconnectDevice(int dev);
int VLTConnectDevice(int index);
/* names: one METERLINK_NAME_SIZE entry per found device; types: one byte per found device. */
int VLTDiscoverDevice(int* count, char* names, unsigned char* types);
int VLTSetDebugMode(void);
int VLTCloseHandle(void);
int VLTGetBGSpectrumPro(int dev);
int VLTSetUseBGSpectrum(int flag, int dev);
int VLTGetDeviceUSBComLoss(const char* comPath, unsigned char* present);
int VLTGetDeviceUSBCom(char* comPath, int index);
int VLTGetSpectrumProRaw(int dev, int t, int k, float* out);
int VLTGetSpectrumGateKeeper(int dev, int t, int longExposure, float* spectrum, float* result);
int VLTGetSpectrumProNoResult(int dev, int t, int aux, int longExposure, int flicker,
                              float* spectrum);
unsigned char VLTGetFoundDeviceCountUSB(void);

#ifdef __cplusplus
}
#endif

#endif
