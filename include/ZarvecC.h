/* ZarvecC: the engine's exported C interface, one header per family of
 * functions. Plain C89-compatible C. */
#ifndef ZARVECC_H
#define ZARVECC_H

#include <ZarvecC/ZVBase.h>

#include <ZarvecC/ZVConfig.h>
#include <ZarvecC/ZVEngine.h>
#include <ZarvecC/ZVError.h>
#include <ZarvecC/ZVInternal.h>
#include <ZarvecC/ZVObject.h>
#include <ZarvecC/ZVStringTransfer.h>
#include <ZarvecC/ZVVersion.h>

#include <ZarvecC/ZVMath.h>
#include <ZarvecC/ZVMatrix.h>
#include <ZarvecC/ZVQuaternion.h>
#include <ZarvecC/ZVVector2.h>
#include <ZarvecC/ZVVector3.h>
#include <ZarvecC/ZVVector4.h>

#include <ZarvecC/ZVBoxCollider.h>
#include <ZarvecC/ZVCapsuleCollider.h>
#include <ZarvecC/ZVPlaneCollider.h>
#include <ZarvecC/ZVRigidBody.h>
#include <ZarvecC/ZVSphereCollider.h>

#include <ZarvecC/ZVSceneNode.h>
#include <ZarvecC/ZVSprite.h>
#include <ZarvecC/ZVSprite2D.h>
#include <ZarvecC/ZVTexture.h>
#include <ZarvecC/ZVTexture2D.h>

#include <ZarvecC/ZVGameAudio.h>
#include <ZarvecC/ZVSound.h>
#include <ZarvecC/ZVSoundListener.h>

#endif /* ZARVECC_H */
